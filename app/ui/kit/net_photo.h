#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QNetworkAccessManager;

// The address of a stored photo: "http://" and "https://" addresses as they are; any other
// path joined as text to the origin (scheme, host, port) of `apiUrl`, with one "/" between.
QString photoUrl(const QString &apiUrl, const QString &path);

// Fetches photos over a network access of its own, never with the user's token, and keeps the
// decoded images in memory. One per application.
class PhotoLoader : public QObject
{
    Q_OBJECT
public:
    static PhotoLoader *instance();

    // Calls `done` with the image, or a null image when it cannot be fetched or read (JPEG,
    // PNG, WEBP...), unless `receiver` is gone by then. A kept image is given at once.
    void load(const QString &url, QObject *receiver, std::function<void(const QImage &)> done);
    // Forgets every kept image.
    void clear();

private:
    explicit PhotoLoader(QObject *parent);
    void finished(const QString &url, const QImage &image);

    struct Waiter
    {
        QPointer<QObject> receiver;
        std::function<void(const QImage &)> done;
    };

    QNetworkAccessManager *m_network;
    QHash<QString, QImage> m_images;
    QList<QString> m_order; // oldest first, to bound what is kept
    QHash<QString, QList<Waiter>> m_waiting;
};

// One rounded square photo (corner radius 10) read from the server at `photoUrl(Env::apiUrl(),
// path)`: the palette's subtle fill while it loads, the same fill with an image icon when it
// cannot be loaded.
class NetPhoto : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };

    NetPhoto(const QString &path, int side, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    State state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_url;
    State m_state = State::loading;
    QImage m_image;
};
