#pragma once

#include <QCoro/QCoroTask>

class QWidget;

// Pages opened over the whole window (the booking file, the partner's account...): the page
// covers the window of `context` (below its test-environment strip), follows its size and takes the
// focus, in its first field when it has one; closing the page (QWidget::close, Escape, popPage, or
// the back arrow of its page frame) deletes it and ends the task. Pages stack: the newest is on
// top.
QCoro::Task<> pushPage(QWidget *context, QWidget *page);

// Closes a page opened with pushPage.
void popPage(QWidget *page);

// The page opened with pushPage that holds `widget`, or none.
QWidget *pushedPageOf(QWidget *widget);

// The newest page still open over the window of `context`, or none.
QWidget *topPage(QWidget *context);

// Closes every page opened over the window of `context`.
void closeAllPages(QWidget *context);

// A page just opened (pushed, or shown by the home screen) takes the keyboard into its first
// field. A page whose fields come later (loaded, or in the rows of a list made a turn later)
// takes it once content is shown in it (pageContentShown), unless the keyboard has been put
// somewhere in the page meanwhile; later reads of the page leave the keyboard where it is.
void focusPageFirstField(QWidget *page);

// Content was just shown in `view` (a load landed): the page holding it takes the keyboard into
// its first field when it is still due one.
void pageContentShown(QWidget *view);
