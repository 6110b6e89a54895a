// quelmar_dev_server: the marketplace's interface for development, at the client's default
// address. Everything lives in memory and is rebuilt around today's date at each start.
#include "dev_server/dev_server.h"
#include "dev_server/hotel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <memory>

// Checks the arguments, builds the server with a clock that can be shifted, reshapes the demo data
// if asked, and only then reports a failed listen and runs the event loop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quelmar_dev_server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local development server of the Quelmar marketplace (demo data)."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (default 8787)."),
                                  QStringLiteral("N"), QStringLiteral("8787"));
    const QCommandLineOption every(
        QStringLiteral("request-every"),
        QStringLiteral("Seconds between new booking requests (default 180; 0: none)."),
        QStringLiteral("SECONDS"), QStringLiteral("180"));
    const QCommandLineOption code(
        QStringLiteral("code"),
        QStringLiteral("Six-digit one-time code to accept (default: a new random one per "
                       "request, printed here)."),
        QStringLiteral("CODE"));
    const QCommandLineOption longNames(
        QStringLiteral("long-names"),
        QStringLiteral("Give unit 101 names of 150 characters (to look at long names)."));
    const QCommandLineOption hotel(
        QStringLiteral("hotel"),
        QStringLiteral("Grow the demo property to a hotel's: 300 units, 3 200 stays (to look at "
                       "long lists)."));
    parser.addOptions({port, every, code, longNames, hotel});
    parser.process(app);

    QTextStream err(stderr);
    bool portOk = false, everyOk = false;
    // toUInt refuses negatives and non-numbers; the 65535 limit is tested separately, because the
    // quint16 cast below would otherwise wrap silently.
    const uint portValue = parser.value(port).toUInt(&portOk);
    const int everyValue = parser.value(every).toInt(&everyOk);
    if (!portOk || portValue > 65535 || !everyOk || everyValue < 0) {
        err << "quelmar_dev_server: --port needs 0..65535 and --request-every a number of "
               "seconds\n";
        // Exit code 2 for bad arguments; 1 below for a port that cannot be bound.
        return 2;
    }
    devserver::DevServerOptions options;
    // The clock moves back while the hotel's past stays are made.
    auto shift = std::make_shared<qint64>(0);
    options.clock = [shift] { return QDateTime::currentDateTimeUtc().addDays(*shift); };
    options.port = quint16(portValue);
    // 0 seconds becomes 0 ms, which the options take as no timed requests.
    options.requestEvery = std::chrono::seconds(everyValue);
    if (parser.isSet(code)) {
        // Anchored at both ends, so a seven-digit value or a value with spaces is refused.
        static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
        if (!sixDigits.match(parser.value(code)).hasMatch()) {
            err << "quelmar_dev_server: --code needs six digits\n";
            return 2;
        }
        options.signIn.fixedCode = parser.value(code);
    }
    // A new stream for each line, flushed by endl, so lines appear at once even when stdout is a
    // pipe.
    options.say = [](const QString &line) {
        QTextStream out(stdout);
        out << line << Qt::endl;
    };

    devserver::DevServer server(options);
    // Both changes act on the demo data the constructor has already built, and they are made
    // before the first line is printed.
    if (parser.isSet(longNames))
        server.market().lengthenUnitNames(QStringLiteral("unit-101"));
    // A default HotelSize: 300 units, 3200 stays and no long name.
    if (parser.isSet(hotel))
        devserver::growToHotel(server.market(), *shift, {});
    if (!server.isListening()) {
        err << "quelmar_dev_server: cannot listen on 127.0.0.1:" << portValue << ": "
            << server.errorString() << Qt::endl;
        return 1;
    }
    options.say(QStringLiteral("[dev] Quelmar development server on %1 (demo property \"Dar El "
                               "Yasmine\", property day %2)")
                    .arg(server.baseUrl(), server.market().today()));
    options.say(QStringLiteral("[dev] sign in with any phone number; the code appears here"));
    return app.exec();
}
