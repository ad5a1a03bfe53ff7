#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillowen"));
    QLabel label(QStringLiteral("Quillowen Desktop 2024"));
    label.show();
    return app.exec();
}
