/*
 * Creates the QApplication before Main(), whose dialogs need it; a start-up that ends early exits
 * with code 0.
 */
#include "app/Demarrage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvorine"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORINE_VERSION));
    if (!Main())
        return 0;
    return app.exec();
}
