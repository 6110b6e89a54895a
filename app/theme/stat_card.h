#pragma once

#include "theme/qm_card.h"

class QLabel;

struct StatCardOptions
{
    std::optional<QColor> background = {}; // surface
    QString figureKey = {};                // object name of the figure's label
    bool compact = false;
};

// A figure with its label on a card: label above figure, aligned to the start; in the compact
// form the figure above the label, centred.
class StatCard : public QmCard
{
    Q_OBJECT
public:
    StatCard(const QString &figure, const QString &label, const StatCardOptions &options = {},
             QWidget *parent = nullptr);

    QLabel *figureLabel() const { return m_figure; }
    QLabel *captionLabel() const { return m_caption; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void alignLabels();

    bool m_compact;
    QLabel *m_figure;
    QLabel *m_caption;
};
