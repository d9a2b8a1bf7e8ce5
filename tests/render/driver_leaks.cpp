// The GL driver (Mesa) keeps a few small allocations past its unloading, which the leak
// checker then reports from an unknown module, so they cannot be suppressed by name. The
// drawing tests therefore run without the leak check; every other test program keeps it.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
