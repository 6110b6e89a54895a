#pragma once

#include "ui/kit/bidi_text.h"

// A section's title: large title style at weight 800, 16 above and 8 below.
class SectionTitle : public BidiText
{
    Q_OBJECT
public:
    explicit SectionTitle(const QString &text = {}, QWidget *parent = nullptr);
};
