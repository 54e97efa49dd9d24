// The least a Qt Widgets clock costs at idle: a window with one label whose text changes every
// second, as the count line's does ("N Secs"). bench/idle/compare.sh runs it beside xclock and
// the program (--floor), so that what Qt's own paint path costs on this machine is in the table.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_XCB_NO_MITSHM", "1", 0); // as the program runs
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowTitle(QStringLiteral("Qt floor clock"));
    label.setMinimumWidth(400);
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    const auto show = [&] {
        label.setText(QStringLiteral("%1 Secs").arg(QDateTime::currentSecsSinceEpoch() - start));
    };
    show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer); // as the program's one-second beat
    QObject::connect(&timer, &QTimer::timeout, show);
    timer.start(1000);
    label.show();
    return QApplication::exec();
}
