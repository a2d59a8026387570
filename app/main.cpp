#include <QApplication>

#include "app/modMain.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quorlane::Main();
    return application.exec();
}
