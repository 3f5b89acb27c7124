// The entry point of the Lectrix program.
#include "shell/LXProgram.h"

int main(int argc, char **argv)
{
    return LectrixMain(argc, argv);
}
