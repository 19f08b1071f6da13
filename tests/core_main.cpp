// The one main of the plain C++ tests: doctest's own, with its command line
// (--test-case=, --subcase=, --success ...).
// The tests run on one thread. Saying so spares doctest std::mutex, which the win32 thread
// model of mingw-w64's default compiler does not have.
#define DOCTEST_CONFIG_NO_MULTITHREADING
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
