/*
 * Grants every request at once, so release() has nothing to undo.
 */
#include "regtool/Authorization.h"

Authorization::Outcome LinuxAuthorization::acquire()
{
    return Outcome::Granted;
}

void LinuxAuthorization::release() {}
