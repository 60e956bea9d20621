// Leak-check settings of this test program (used only in sanitizer builds).
//
// LeakSanitizer sometimes crashes at exit ("Tracer caught signal 11") while it
// walks the main thread's dynamic TLS blocks, which the GL driver's JIT leaves
// in a state it misreads; whether it happens depends on the process layout.
// Without TLS scanning the check runs to the end. TLS is then no root, so this
// can only add reports, never hide a leak; those it adds are held by thread
// locals of glibc's dynamic loader and of the audio driver the view's sound
// player opens, and are suppressed here.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:add_to_global_resize\n"
           "leak:_dl_map_object_deps\n"
           "leak:_dlerror_run\n"
           "leak:_dl_exception_create\n"
           "leak:libpulse\n";
}
