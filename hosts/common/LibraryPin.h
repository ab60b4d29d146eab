#pragma once
// Keeps every shared library loaded right now in memory until the process ends, even when its
// loader unloads it (GL drivers are unloaded when their display or window closes). Graphics
// drivers keep some memory for the life of the process; with the driver still mapped at exit the
// leak checker can name it, so tests/lsan.supp can suppress it.
namespace hosts {

void pinLoadedLibraries();

}  // namespace hosts
