#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Olvex Payer"));

    // Placeholder until the skinned main window lands.
    QLabel window(QStringLiteral("Olvex   PlayeR"));
    window.setWindowTitle(QStringLiteral("Olvex Payer"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(506, 463);
    window.show();
    return app.exec();
}
