#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// A row made when it first comes into view: until then a blank of the height the row is expected
// to take, so that a list of hundreds of heavy rows costs what a screenful of them costs (and a
// row that loads its own data starts its reads only when someone can see it). Rows that come into
// view are made a few at a time, a turn of the event loop each, never more than a frame's time
// per turn. Tab reaches a row not made yet: it is made then and the focus goes into it.
class DeferredRow : public QWidget
{
    Q_OBJECT
public:
    using Maker = std::function<QWidget *()>;

    explicit DeferredRow(Maker make, int expectedHeight, QWidget *parent = nullptr);

    // The row as made; null until it has come into view.
    QWidget *content() const { return m_content; }
    bool made() const { return m_content != nullptr; }
    // A row not made yet will be made by `make`; a made one is made again by it now (it is in
    // view, or was: a changed row must not show its old state).
    void setMaker(Maker make);
    // Makes the row now (a row already made stays as it is).
    void makeNow();

    // The time a turn may spend making rows (a frame at 60 Hz, less what painting it takes).
    static constexpr int kBudgetMs = 8;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Whether any of the row lies in what its window shows (a render or a grab of the window
    // paints every row; only the rows in view count).
    bool inView() const;
    static void makeDue();

    Maker m_make;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
    int m_expected;
    bool m_due = false;
};
