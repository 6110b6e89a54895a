#pragma once

// What the label tests compare on: a themed window in a language, and texts of each script.

#include "theme/qm_theme.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace testing {

// A shown window themed as the program themes its own, in `language`'s direction.
struct LabelHost
{
    explicit LabelHost(const QString &language, QmBrightness brightness = QmBrightness::light)
        : root(std::make_unique<QWidget>())
    {
        root->setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                  : Qt::LeftToRight);
        QmThemeContext::install(root.get(), brightness, language);
        root->resize(900, 600);
        root->show();
    }
    std::unique_ptr<QWidget> root;
};

inline QString arabicName()
{
    return QStringLiteral(u"\u0645\u062d\u0645\u062f \u0628\u0646 \u0639\u0628\u062f "
                          u"\u0627\u0644\u0644\u0647 \u0627\u0644\u062c\u0632\u0627\u0626\u0631"
                          u"\u064a");
}

inline QString arabicSentence()
{
    return QStringLiteral(
        u"\u062a\u0645 \u0627\u0633\u062a\u0644\u0627\u0645 \u0625\u062b\u0628\u0627\u062a "
        u"\u0627\u0644\u062f\u0641\u0639 \u0648\u0633\u064a\u062a\u0645 \u0645\u0631\u0627\u062c"
        u"\u0639\u062a\u0647 \u062e\u0644\u0627\u0644 \u064a\u0648\u0645\u064a\u0646 "
        u"\u0645\u0646 \u0623\u064a\u0627\u0645 \u0627\u0644\u0639\u0645\u0644 \u0641\u064a "
        u"\u0627\u0644\u0648\u0643\u0627\u0644\u0629");
}

} // namespace testing
