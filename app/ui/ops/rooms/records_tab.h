#pragma once

#include "data/ops_api.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/ops/rooms/rooms_common.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// What the tasks and the issues tab share: the add button over the list, the selected property's
// records loaded by a LoadView (a card each, a muted line when there are none), the controls
// shown by the member's rights, and a fresh load after each write.
class RecordsTab : public QWidget
{
public:
    // Grows after each successful write.
    int version() const { return m_version; }

protected:
    template <typename Record> struct Spec
    {
        // Begins every key of the tab: "tasks" gives "tasks-tab", "tasks-load", "tasks-list",
        // "tasks-none".
        QString name;
        QString addKey;
        QString addText;
        QString addIcon;
        QString addPermission;
        QString noneTextKey; // of the operations strings
        std::function<QCoro::Task<QList<Record>>(OpsApi *ops, QString orgId)> fetch;
        std::function<QWidget *(const Record &)> card;
    };

    RecordsTab(StayController *stay, QWidget *parent) : QWidget(parent), m_stay(stay) {}

    // Lays the tab out; `onAdd` runs on a press of the add button, which is busy meanwhile.
    template <typename Record> void setUp(const Spec<Record> &spec, std::function<void()> onAdd)
    {
        setObjectName(spec.name + QStringLiteral("-tab"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);

        m_new = new BusyButton(spec.addKey);
        m_new->setLabel(spec.addText);
        m_new->setIcon(materialIcon(spec.addIcon, QmThemeContext::qm(this).onBrand));
        m_new->setMinimumHeight(44);
        needs(m_new, spec.addPermission);
        connect(m_new, &QPushButton::clicked, this, [this, onAdd] {
            m_new->setBusy(true);
            onAdd();
        });
        auto *top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->addWidget(m_new);
        top->addStretch(1);
        column->addLayout(top);

        QPointer<StayController> live(m_stay);
        const auto fetch = spec.fetch;
        const auto load = [live, fetch]() -> QCoro::Task<QList<Record>> {
            if (!live || !live->current())
                throw std::runtime_error("no property selected");
            return fetch(live->ops(), live->current()->id);
        };
        const auto build = [this, spec](QWidget *current, const QList<Record> &records,
                                        const std::function<void()> &) {
            // Read again after a write, the list is updated in place: the other records' cards
            // stay as they are, where they are.
            QWidget *body = current;
            auto *rows =
                body ? body->findChild<LazyRows *>(spec.name + QStringLiteral("-rows")) : nullptr;
            QLabel *none =
                body ? body->findChild<QLabel *>(spec.name + QStringLiteral("-none")) : nullptr;
            if (!body || !rows || !none) {
                body = new QWidget;
                body->setObjectName(spec.name + QStringLiteral("-list"));
                auto *list = new QVBoxLayout(body);
                list->setContentsMargins(0, 0, 0, 0);
                list->setSpacing(12);
                none = label(OpsStrings::of(this)(spec.noneTextKey));
                none->setObjectName(spec.name + QStringLiteral("-none"));
                QmThemeContext::setColorRole(none, "muted");
                list->addWidget(none);
                // Rows made as they scroll into view, each with the controls the member's
                // rights offer: a large hotel's records run to thousands.
                rows = new LazyRows(nullptr, 12);
                rows->setObjectName(spec.name + QStringLiteral("-rows"));
                list->addWidget(rows);
            }
            none->setVisible(records.isEmpty());
            const auto card = spec.card;
            rows->template sync<Record>(
                records, [](const Record &r) { return r.id; },
                [this, card](const Record &r) {
                    QWidget *row = card(r);
                    m_changing->bindRow(row, r.id);
                    if (m_stay)
                        showRights(row, m_stay->me());
                    return row;
                });
            rows->setVisible(!records.isEmpty());
            if (m_stay)
                showRights(body, m_stay->me());
            return body;
        };
        auto *view = new LoadView<QList<Record>>(m_stay, load, build);
        view->setObjectName(spec.name + QStringLiteral("-load"));
        m_view = view;
        m_view->setKey(spec.name);
        column->addWidget(m_view);
        connect(m_stay, &StayController::revised, this, &RecordsTab::applyRights);
        applyRights();
    }

    // Reads the list again under the same key: the cards stay on screen until the new ones are
    // in, and the page stays where it is.
    void reloadList()
    {
        ++m_version;
        m_view->reload();
    }

    // Runs a change of the record with the id, from `button` (busy meanwhile, every other
    // control of the record off): a fresh load after it, the record held until it lands, or the
    // record usable again when the change failed.
    static QCoro::Task<> changeStep(QPointer<RecordsTab> self,
                                    std::function<QCoro::Task<>()> action, QString id,
                                    QPointer<BusyButton> button)
    {
        if (!self)
            co_return;
        auto busy = std::make_unique<BusyKeys::Scope>(*self->m_changing, id, button.data());
        const bool changed = co_await runWrite(self, std::move(action));
        if (!self || !changed)
            co_return;
        self->m_view->holdUntilRead(std::move(busy));
        self->reloadList();
    }

    // The property's units for the add form; the add button is usable again once they are in.
    // None when they could not be read or the tab has gone.
    static QCoro::Task<std::optional<QList<Room>>> unitsForAdd(QPointer<RecordsTab> self)
    {
        const QPointer<StayController> stay(self ? self->m_stay : nullptr);
        std::optional<QList<Room>> units =
            co_await unitsForForm(QPointer<QWidget>(self.data()), stay);
        if (!self)
            co_return std::nullopt;
        self->m_new->setBusy(false);
        co_return units;
    }

    void applyRights()
    {
        if (m_stay)
            showRights(this, m_stay->me());
    }

    StayController *m_stay;
    BusyButton *m_new = nullptr;
    // The records whose change is on its way, or held after it until a read lands.
    BusyKeys *m_changing = new BusyKeys(this);

private:
    LoadViewBase *m_view = nullptr;
    int m_version = 0;
};
