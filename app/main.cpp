#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORBLEK"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ORBLEK"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
