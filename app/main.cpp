/*
 * Creates the application object first, since Main's widgets need one, then runs events.
 */
#include "app/GuardedApplication.h"
#include "app/modMain.h"

int main(int argc, char* argv[])
{
    quorlane::GuardedApplication application(argc, argv);
    quorlane::Main();
    return application.exec();
}
