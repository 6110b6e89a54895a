#include "ui/kit/qr_code_view.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <zbar.h>

#include <memory>

namespace {
// Every QR code zbar finds in the image, as text.
QStringList decode(const QImage &picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(unsigned(gray.width()), unsigned(gray.height()), "Y800", pixels.constData(),
                      unsigned(pixels.size()));
    scanner.scan(image);
    QStringList found;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        found.append(QString::fromStdString(symbol->get_data()));
    image.set_data(nullptr, 0);
    return found;
}
} // namespace

class TestQrView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The captured PNG is the shown square at one pixel per point, white around the modules,
    // and reads back as the text.
    void capturedPngDecodesToItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("invite link") << "https://quelmar.example/i/ABC123";
        QTest::newRow("arabic") << QString::fromUtf8("دار الياسمين — تيبازة");
        QTest::newRow("long") << QString(300, QLatin1Char('x'));
    }
    void capturedPngDecodesToItsText()
    {
        QFETCH(QString, text);
        QWidget window;
        auto *view = new QrView(text, QStringLiteral("invite-qr"), &window);
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const std::optional<QByteArray> png = captureQrPng(QStringLiteral("invite-qr"));
        QVERIFY(png);
        QVERIFY(png->startsWith("\x89PNG"));
        const QImage image = QImage::fromData(*png, "PNG");
        QCOMPARE(image.size(), QSize(180, 180));
        QCOMPARE(decode(image), QStringList{text});

        // One module of white on every side: the first dark pixel of the top-left finder is one
        // module in (the module being 180 / (n + 2)).
        const int n = view->moduleCount();
        const double module = 180.0 / (n + 2);
        for (int i = 0; i < int(module) - 1; ++i) {
            QCOMPARE(image.pixelColor(i, 90), QColor(Qt::white));
            QCOMPARE(image.pixelColor(90, i), QColor(Qt::white));
            QCOMPARE(image.pixelColor(179 - i, 90), QColor(Qt::white));
            QCOMPARE(image.pixelColor(90, 179 - i), QColor(Qt::white));
        }
        const QPoint inFinder(int(module * 1.5), int(module * 1.5));
        QCOMPARE(image.pixelColor(inFinder), QColor(0x16, 0x25, 0x4F));
    }

    // Nothing is captured for a key that no shown view carries.
    void captureWithoutShownViewGivesNone()
    {
        QVERIFY(!captureQrPng(QStringLiteral("nowhere")));
        QWidget window;
        new QrView(QStringLiteral("text"), QStringLiteral("hidden-qr"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(captureQrPng(QStringLiteral("hidden-qr")));
        window.hide();
        QVERIFY(!captureQrPng(QStringLiteral("hidden-qr")));
    }

    // The same text keeps its matrix; another text makes a new one and asks for a repaint.
    void matrixChangesOnlyWithTheText()
    {
        QrView view(QStringLiteral("one"), QStringLiteral("qr"));
        const quint64 first = view.matrixGeneration();
        view.setText(QStringLiteral("one"));
        QCOMPARE(view.matrixGeneration(), first);
        view.setText(QStringLiteral("another text, longer"));
        QVERIFY(view.matrixGeneration() != first);
        QCOMPARE(view.text(), QStringLiteral("another text, longer"));
        QCOMPARE(view.accessibleName(), QStringLiteral("another text, longer"));
        QCOMPARE(view.size(), QSize(180, 180));
    }
};

QTEST_MAIN(TestQrView)
#include "tst_qr_view.moc"
