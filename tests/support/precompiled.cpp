// The target that compiles the test programs' shared precompiled header needs one source.
