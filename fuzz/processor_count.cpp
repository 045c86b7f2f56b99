// Every application starts its task pool with one thread per processor (std::thread's
// hardware_concurrency, which asks glibc's get_nprocs), and the targets that build an application
// per input would spend most of their time starting and joining those threads. Linked into those
// targets only, this definition takes the place of glibc's: their applications get two threads.
extern "C" int get_nprocs() {
  return 2;
}
