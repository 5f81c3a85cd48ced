// Fontconfig keeps its configuration caches for the life of the process and
// frees them only when asked (FcFini), which nothing does at exit; the leak
// checker would count them against every test that measures or draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
