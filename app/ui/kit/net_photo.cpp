/*
 * Turns a stored photo path into a web address and fetches it through one shared loader. The
 * loader keeps up to 200 decoded images in memory and merges requests for the same address, so
 * each address is fetched once while in flight. NetPhoto asks the loader in its constructor and
 * repaints when the callback lands: a tinted square while loading, the same tint with an image
 * icon on failure, and the image cropped to fill a rounded square once loaded. Failures are not
 * kept, so a later widget for the same photo tries again.
 */
#include "ui/kit/net_photo.h"

#include "config/env.h"
#include "theme/qm_theme.h"
#include "ui/kit/icons.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {
// Once a 201st image is kept, the oldest address in m_order is dropped.
constexpr int kKeptImages = 200;
// Given to setTransferTimeout, so a transfer that moves no data for 20 seconds is aborted and ends
// as an error.
constexpr int kTimeoutMs = 20000;
constexpr qreal kRadius = 10;

bool isAbsoluteWebAddress(const QString &path)
{
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}
} // namespace

QString photoUrl(const QString &apiUrl, const QString &path)
{
    if (isAbsoluteWebAddress(path))
        return path;
    const QString origin = QUrl(apiUrl)
                               .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath |
                                         QUrl::RemoveQuery | QUrl::RemoveFragment)
                               .toString(QUrl::FullyEncoded);
    // A leading slash is kept as the only separator, so "/img/a.jpg" and "img/a.jpg" give the same
    // address.
    if (path.startsWith(QLatin1Char('/')))
        return origin + path;
    return origin + QLatin1Char('/') + path;
}

PhotoLoader *PhotoLoader::instance()
{
    // A QPointer, so a loader destroyed with the application object is made anew on the next call.
    static QPointer<PhotoLoader> loader;
    if (!loader)
        loader = new PhotoLoader(QCoreApplication::instance());
    return loader;
}

PhotoLoader::PhotoLoader(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{}

void PhotoLoader::load(const QString &url, QObject *receiver,
                       std::function<void(const QImage &)> done)
{
    // A kept image runs done before load returns.
    if (const auto kept = m_images.constFind(url); kept != m_images.cend()) {
        done(*kept);
        return;
    }
    // A second request for an address already being fetched only joins its waiters.
    const bool fetching = m_waiting.contains(url);
    m_waiting[url].append(Waiter{receiver, std::move(done)});
    if (fetching)
        return;
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        // Ends at once with a null image, so done can run before load returns.
        finished(url, QImage());
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // The reply is deleted from the event loop rather than inside its own finished signal.
        reply->deleteLater();
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image = QImage::fromData(reply->readAll());
        finished(url, image);
    });
}

void PhotoLoader::clear()
{
    m_images.clear();
    m_order.clear();
}

void PhotoLoader::finished(const QString &url, const QImage &image)
{
    // A failure is not kept: the next view of the photo tries again.
    if (!image.isNull()) {
        m_images.insert(url, image);
        m_order.append(url);
        while (m_order.size() > kKeptImages)
            m_images.remove(m_order.takeFirst());
    }
    // The waiters are taken out before any callback runs, so a callback that loads the same
    // address again starts afresh or hits the cache.
    const QList<Waiter> waiters = m_waiting.take(url);
    for (const Waiter &w : waiters) {
        // A waiter whose receiver was destroyed is skipped.
        if (w.receiver)
            w.done(image);
    }
}

NetPhoto::NetPhoto(const QString &path, int side, QWidget *parent)
    : QWidget(parent), m_url(photoUrl(Env::apiUrl(), path))
{
    setFixedSize(side, side);
    // The callback can run inside this constructor when the image is kept already or the address
    // is rejected.
    PhotoLoader::instance()->load(m_url, this, [this](const QImage &image) {
        m_image = image;
        m_state = image.isNull() ? State::failed : State::loaded;
        update();
        emit stateChanged();
    });
}

void NetPhoto::paintEvent(QPaintEvent *)
{
    const QmColors &colors = QmThemeContext::qm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setClipPath(clip);
    if (m_state != State::loaded) {
        p.fillRect(rect(), colors.tint);
        if (m_state == State::failed) {
            // The icon is two fifths of the side but at least 16: a side of 40 gives 16, and a
            // side of 100 gives 40.
            const int side = qMax(16, width() * 2 / 5);
            const QPixmap icon =
                materialPixmap(QStringLiteral("image"), colors.muted, side, devicePixelRatioF());
            p.drawPixmap((width() - side) / 2, (height() - side) / 2, icon);
        }
        return;
    }
    // Fills the square, cropping the longer side around the middle.
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // Example: a 200x100 image in an 80x80 square scales to 160x80 and starts at x = -40, so 40
    // pixels are cut from each side.
    const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                       scaled.width(), scaled.height());
    p.drawImage(target, m_image);
}
