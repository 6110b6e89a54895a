/*
 * Reports test mode whenever the named environment variable is set, whatever its value.
 */
#include "config/test_mode.h"

#include <QtGlobal>

bool isTestMode()
{
    return qEnvironmentVariableIsSet(kTestModeVariable);
}
