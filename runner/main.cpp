#include "app_entry.h"

int main(int argc, char *argv[])
{
    // The preferences store (QSettings) is filed under these names.
    return runProgram(argc, argv, QStringLiteral("Quelmar"), QStringLiteral("Quelmar Stay"));
}
