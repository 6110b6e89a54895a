#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

// The editable row of a unit's photos, in their stored order (the first is the cover): each
// photo with its remove button and, after the first, a make-cover button; the first carries the
// cover badge when there are others; then the add tile while there are fewer than ten. The
// strip keeps no state: its owner uploads, removes and reorders, then builds it again.
class PhotoStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 10;

    struct Actions
    {
        std::function<void()> add;
        std::function<void(int index)> remove;
        std::function<void(int index)> makeCover;
    };

    // `busy`: an upload is on its way (the add tile turns and does not react).
    PhotoStrip(QStringList photos, Actions actions, bool busy, QWidget *parent = nullptr);

    const QStringList &photos() const { return m_photos; }
    bool busy() const { return m_busy; }

private:
    QWidget *photoTile(int index);

    QStringList m_photos;
    Actions m_actions;
    bool m_busy;
};
