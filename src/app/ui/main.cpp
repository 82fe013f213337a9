/*
 * Program entry: passes the command line to runDesktopProgram and returns its result as exit code.
 */
#include "app/ui/application.h"

int main(int argc, char **argv)
{
    return qov::runDesktopProgram(argc, argv);
}
