#pragma once

#include <QCoro/QCoroTask>

class QWidget;
class StayController;

// The property-wide rules in a modal dialog (key "org-rules-dialog"): the rule checklist over
// the catalogue, starting from the controller's rules; Save (key "org-rules-save") writes the
// list through the controller, closes the dialog and says "Saved."; a failure shows in the
// error line (key "org-rules-error") and keeps the dialog open as edited. Ends when the dialog
// closes.
QCoro::Task<> showOrgRules(QWidget *context, StayController *stay);
