// Saves a large test over FILE again and again until a timer of MICROSECONDS
// ends the process, at whatever point of a save it happens to be.
//   save_repeatedly FILE MICROSECONDS

#include "LargeTest.h"
#include "TestFile.h"

#include <cstdlib>
#include <sys/time.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    CTest test = PictureHeavyTest("new", 40, 160);
    const long microseconds = std::atol(argv[2]);
    itimerval timer{};
    timer.it_value.tv_sec = microseconds / 1000000;
    timer.it_value.tv_usec = microseconds % 1000000;
    setitimer(ITIMER_REAL, &timer, nullptr); // SIGALRM ends the process
    for (;;)
        SaveTest(test, argv[1]);
}
