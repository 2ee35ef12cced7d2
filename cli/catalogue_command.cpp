// `catalogue items|modifiers|troops`: every entry of one catalogue, in index order, with its
// id and its display name (translated, when a language was named).
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "platform/codepage.h"

namespace dv::cli {
namespace {

template <typename Catalogue>
void list(const Catalogue& catalogue, const CommandContext& context)
{
    if (!context.args.json) {
        for (int32_t i = 0; i < catalogue.Count(); ++i)
            context.out << i << '\t' << catalogue.Id(i) << '\t' << catalogue.Name(i) << '\n';
        return;
    }
    JsonWriter json;
    json.beginArray();
    for (int32_t i = 0; i < catalogue.Count(); ++i) {
        json.beginObject().key("index").value(i);
        json.key("id").value(codepage::narrowToUtf8(catalogue.Id(i)));
        json.key("name").value(codepage::narrowToUtf8(catalogue.Name(i)));
        json.endObject();
    }
    json.endArray();
    context.out << json.text() << '\n';
}

}  // namespace

Outcome runCatalogue(const CommandContext& context)
{
    switch (context.args.catalogue) {
    case CatalogueKind::Items: list(context.module.items, context); break;
    case CatalogueKind::Modifiers: list(context.module.modifiers, context); break;
    case CatalogueKind::Troops: list(context.module.troops, context); break;
    }
    return {};
}

}  // namespace dv::cli
