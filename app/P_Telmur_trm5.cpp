// The terminal: one window, run until it is closed.
#include "Telmur_trm5.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The window's own settings, then its start-up defaults.
    TForm1 Form1;
    Form1.show();
    // Every action from here on is a handler of the window, run by this loop.
    return application.exec();
}
