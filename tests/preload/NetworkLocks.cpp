// The lock rule of a network folder (NFS), for the tests that run under it:
// the client takes a flock as a lock on the whole file, and a write lock is
// granted only on a file opened for writing, so an exclusive flock on a file
// opened only to read is refused with EBADF. Loaded before the C library
// (LD_PRELOAD), it puts that rule on every flock of the process.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

extern "C" int flock(int fd, int operation) {
  using Flock = int (*)(int, int);
  static const Flock next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
  if ((operation & LOCK_EX) != 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return -1;
    }
  }
  return next(fd, operation);
}
