#pragma once

class QWidget;
class StayController;

// The money pages of the home screen, made for the selected property and following it (and the
// member's role) while they are shown.
QWidget *makePointsPage(StayController *stay, QWidget *parent);
QWidget *makeInvitePage(StayController *stay, QWidget *parent);
QWidget *makeRewardsPage(StayController *stay, QWidget *parent);
