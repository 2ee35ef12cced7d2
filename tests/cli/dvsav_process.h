#pragma once
// Runs the real dvsav binary in a child process and collects its exit status and output.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace dv::test {

struct DvsavRun {
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

inline void ensureCoreApplication()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "cli_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

inline QStringList toQStringList(const std::vector<std::string>& args)
{
    QStringList list;
    for (const std::string& arg : args) list.append(QString::fromUtf8(arg.data(), static_cast<qsizetype>(arg.size())));
    return list;
}

// Runs `program` with `args` in `workDir` under the C.UTF-8 locale, so the narrow set is UTF-8
// unless --codepage says otherwise.
inline DvsavRun runProgram(const QString& program, const QStringList& args, const std::filesystem::path& workDir)
{
    ensureCoreApplication();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("WINEPREFIX");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(workDir.string()));
    process.start(program, args);
    DvsavRun run;
    if (!process.waitForStarted(10'000) || !process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        run.crashed = true;
        run.err = "dvsav did not start or did not finish";
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    QByteArray out = process.readAllStandardOutput();
    QByteArray err = process.readAllStandardError();
    run.out.assign(out.constData(), static_cast<size_t>(out.size()));
    run.err.assign(err.constData(), static_cast<size_t>(err.size()));
    return run;
}

inline DvsavRun runDvsav(const std::vector<std::string>& args, const std::filesystem::path& workDir)
{
    return runProgram(QStringLiteral(DVSAV_PATH), toQStringList(args), workDir);
}

// Runs dvsav through /bin/sh after `setup` (shell commands such as a file size limit).
inline DvsavRun runDvsavAfter(const std::string& setup, const std::vector<std::string>& args,
                              const std::filesystem::path& workDir)
{
    QStringList shellArgs {"-c", QString::fromStdString(setup + "; exec \"$0\" \"$@\""), QStringLiteral(DVSAV_PATH)};
    shellArgs.append(toQStringList(args));
    return runProgram(QStringLiteral("/bin/sh"), shellArgs, workDir);
}

}  // namespace dv::test
