/*
 * Builds the operations documents as strings. invoiceHtml and reportHtml assemble HTML through
 * Page, which writes the head with lang, dir and an inline style and adds the closing tags in
 * finish(). reportCsv and registerCsv emit lines through csvLine, which quotes each cell with
 * documents::csvCell. Values from the server go through esc before entering markup. Fragments
 * built here, such as ltr spans and amounts, are appended as they are. Labels come from OpsStrings
 * for the chosen language.
 */
#include "l10n/documents.h"

#include "domain/format_error.h"
#include "domain/json_read.h"
#include "domain/json_text.h"
#include "domain/localized_name.h"
#include "domain/ops_records.h"
#include "domain/safe_text.h"
#include "l10n/language.h"
#include "l10n/money.h"
#include "l10n/tables/ops_strings.h"

#include <QDate>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// The .ltr rule is the class that ltr() puts on numbers and dates. It keeps them in left-to-right
// order inside an rtl page.
const QString kInvoiceStyle = QStringLiteral(
    "@page{size:A4;margin:16mm}*{box-sizing:border-box}html,body{margin:0;background:"
    "#fff;color:#000;font-family:Cairo,Tahoma,Arial,sans-serif;-webkit-print-color-ad"
    "just:exact;print-color-adjust:exact}body{font-size:13px;line-height:1.6}.ltr{dir"
    "ection:ltr;unicode-bidi:isolate}h1{font-size:22px;margin:0}.sub{color:#444}.row{"
    "display:flex;justify-content:space-between;gap:24px;margin-top:14px}table{width:"
    "100%;border-collapse:collapse;margin-top:14px}th,td{border-bottom:1px solid #999"
    ";padding:6px;text-align:start}th{border-bottom:2px solid #000}.tot td{font-weigh"
    "t:800;border-bottom:0}.note{margin-top:14px;font-size:11px;color:#444}");

// Same .ltr rule as the invoice, with smaller text and no print colour adjustment.
const QString kReportStyle = QStringLiteral(
    "@page{size:A4;margin:14mm}*{box-sizing:border-box}html,body{margin:0;background:"
    "#fff;color:#000;font-family:Cairo,Tahoma,Arial,sans-serif}body{font-size:12px;li"
    "ne-height:1.5}.ltr{direction:ltr;unicode-bidi:isolate}h1{font-size:20px;margin:0"
    "}h2{font-size:14px;margin:16px 0 6px}table{width:100%;border-collapse:collapse}t"
    "d{border-bottom:1px solid #999;padding:4px 6px}.note{margin-top:14px;font-size:1"
    "0px;color:#444}");

// Written as the last CSV line, in English whatever the language, since reportCsv takes no
// language.
const QString kCsvNote =
    u"revenueMinor = paid (deposit + rewards + owner payments) of non-cancelled bookings spread "
    u"over nights; occupancyBp = booked nights / (active units x days)"_s;

// "DZD" for English, "DA" for French, and the Arabic word for any other code. This differs from
// currencyUnit, which gives "DA" to English.
QString currencyWord(const QString &lang)
{
    if (lang == QLatin1String("en"))
        return u"DZD"_s;
    if (lang == QLatin1String("fr"))
        return u"DA"_s;
    return u"دج"_s;
}

// Text that enters the page: "&", "<", ">" and the double quote, in that order. Attribute
// values are always double-quoted, so the apostrophe stays.
QString esc(const QString &text)
{
    return escapeHtml(text);
}

QString ltr(const QString &text)
{
    // The text is escaped, so markup passed in would show as literal tags.
    return u"<span class=\"ltr\">"_s + esc(text) + u"</span>"_s;
}

// Accumulates one HTML document. The constructor escapes the language and title but inserts the
// style raw. operator<< appends unescaped markup, so callers must escape values themselves.
// finish() leaves m_html unchanged.
class Page
{
public:
    Page(const QString &lang, const QString &title, const QString &style)
    {
        // Only "ar" gets dir="rtl".
        m_html = u"<!DOCTYPE html><html lang=\""_s + esc(lang) + u"\" dir=\""_s +
                 (isRightToLeft(lang) ? u"rtl"_s : u"ltr"_s) +
                 u"\"><head><meta charset=\"utf-8\"><title>"_s + esc(title) + u"</title><style>"_s +
                 style + u"</style></head><body>"_s;
    }
    Page &operator<<(const QString &markup)
    {
        m_html += markup;
        return *this;
    }
    QString finish() { return m_html + u"</body></html>"_s; }

private:
    QString m_html;
};

// The text of a value as the server sent it; an absent one reads as "null".
QString textOf(const QJsonObject &o, const char *key)
{
    return textForm(o.value(QLatin1String(key)));
}

// The text of an optional value; an absent one reads as empty.
QString optionalText(const QJsonObject &o, const char *key)
{
    const std::optional<QJsonValue> value = json::present(o, key);
    return value ? textForm(*value) : QString();
}

QJsonObject objectAt(const QJsonValue &v, const char *what)
{
    // The message names the array the value came from, for example "not an object: lines".
    if (!v.isObject())
        throw FormatError(QStringLiteral("not an object: ") + QLatin1String(what));
    return v.toObject();
}

QString occupancyText(qint64 bp)
{
    // The value is in basis points. 7500 gives "75%", and 7540 gives "75.4%" with one decimal.
    if (bp % 100 == 0)
        return QString::number(bp / 100) + QLatin1Char('%');
    return QString::number(double(bp) / 100.0, 'f', 1) + QLatin1Char('%');
}

QString csvLine(const QList<QJsonValue> &cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QJsonValue &cell : cells)
        quoted.append(documents::csvCell(cell));
    // Every line ends in a newline, so concatenated lines form the file.
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

} // namespace

QString invoiceHtml(const QJsonObject &invoice, const QString &lang)
{
    const OpsStrings t = OpsStrings::forLanguage(lang);
    const QString unitWord = currencyWord(lang);
    // The amount sits in an ltr span followed by a space and the escaped unit. For example,
    // 1234567 minor units gives "12 345,67" with U+202F between the groups.
    const auto amount = [&unitWord](qint64 minor) {
        return ltr(formatDinarAmount(minor)) + QLatin1Char(' ') + esc(unitWord);
    };

    const InvoiceFigures figures = InvoiceFigures::fromJson(invoice);
    const QString issuedAt = json::requiredString(invoice, "issuedAt");
    // The first ten characters are shown later as the issue date, so a shorter value is rejected
    // up front.
    if (issuedAt.size() < 10)
        throw FormatError(QStringLiteral("too short: issuedAt"));
    const QJsonObject organization = json::requiredObject(invoice, "organization");
    const QJsonObject booking = json::requiredObject(invoice, "booking");
    const QJsonObject guest = json::requiredObject(invoice, "guest");
    const QJsonArray lines = json::requiredArray(invoice, "lines");

    QString rows;
    // Each line must be an object with numeric unitMinor and totalMinor. description and quantity
    // go through textOf, so an absent one shows "null".
    for (const QJsonValue &v : lines) {
        const QJsonObject line = objectAt(v, "lines");
        const qint64 unitMinor = json::requiredNumber(line, "unitMinor");
        const qint64 lineTotal = json::requiredNumber(line, "totalMinor");
        rows += u"<tr><td>"_s + esc(textOf(line, "description")) + u"</td><td>"_s +
                ltr(textOf(line, "quantity")) + u"</td><td>"_s + amount(unitMinor) +
                u"</td><td>"_s + amount(lineTotal) + u"</td></tr>"_s;
    }

    // The same heading is used as the page title and the bold heading. Page escapes the title
    // itself.
    const QString heading = t(u"inv_number"_s, {{u"c"_s, figures.code}});
    // text-align:end aligns amounts to the right on ltr pages and to the left on rtl pages.
    const QString end = u"<td style=\"text-align:end\">"_s;
    Page page(lang, heading, kInvoiceStyle);
    page << u"<h1>"_s + esc(textOf(organization, "name")) + u"</h1>"_s;
    // An absent address leaves an empty div.
    page << u"<div class=\"sub\">"_s + esc(optionalText(organization, "address")) + u"</div>"_s;
    page << u"<div class=\"row\"><div><b>"_s + esc(heading) + u"</b></div><div class=\"sub\">"_s +
                ltr(issuedAt.left(10)) + u"</div></div>"_s;
    // The unit label and the two dates, joined by an en dash, share one ltr span after the middle
    // dot.
    page << u"<div class=\"row\"><div>"_s + esc(t(u"inv_stay"_s)) + u": "_s +
                esc(unitLabelOf(booking, lang)) + u" \u00B7 "_s +
                ltr(textOf(booking, "checkIn") + u" \u2013 "_s + textOf(booking, "checkOut")) +
                u"</div><div>"_s + esc(optionalText(guest, "name")) + u"</div></div>"_s;
    // The first column heading reuses the inv_stay label.
    page << u"<table><thead><tr><th>"_s + esc(t(u"inv_stay"_s)) + u"</th><th>#</th><th>"_s +
                esc(t(u"pr_price"_s)) + u"</th><th>"_s + esc(t(u"inv_total"_s)) +
                u"</th></tr></thead><tbody>"_s + rows + u"</tbody></table>"_s;
    page << u"<table><tbody><tr class=\"tot\"><td>"_s + esc(t(u"inv_total"_s)) + u"</td>"_s + end +
                amount(figures.totalMinor) + u"</td></tr><tr><td>"_s + esc(t(u"inv_paid"_s)) +
                u"</td>"_s + end + amount(figures.paidMinor) +
                u"</td></tr><tr class=\"tot\"><td>"_s + esc(t(u"inv_due"_s)) + u"</td>"_s + end +
                amount(figures.dueMinor) + u"</td></tr></tbody></table>"_s;
    // The tax note appears only for a positive tax.
    if (figures.stayTaxMinor > 0)
        page << u"<div class=\"note\">"_s + esc(t(u"inv_tax"_s)) + u": "_s +
                    amount(figures.stayTaxMinor) + u"</div>"_s;
    return page.finish();
}

QString reportHtml(const StayReport &report, const QString &lang, const QString &propertyName)
{
    const OpsStrings t = OpsStrings::forLanguage(lang);
    const QString unitWord = currencyWord(lang);
    const auto amount = [&unitWord](qint64 minor) {
        return ltr(formatDinarAmount(minor)) + QLatin1Char(' ') + esc(unitWord);
    };
    // row escapes the label but not the value. The value must already be markup such as amount()
    // or ltr() output.
    const auto row = [](const QString &label, const QString &value) {
        return u"<tr><td>"_s + esc(label) + u"</td><td style=\"text-align:end\">"_s + value +
               u"</td></tr>"_s;
    };

    QString sources;
    // The label key is "rp_src_" followed by the source text as the server sent it.
    for (const QJsonObject &source : report.list("bySource")) {
        const qint64 revenue = json::requiredNumber(source, "revenueMinor");
        sources += row(t(u"rp_src_"_s + textOf(source, "source")), amount(revenue));
    }
    QString units;
    for (const QJsonObject &unit : report.list("byUnit")) {
        const qint64 revenue = json::requiredNumber(unit, "revenueMinor");
        units += row(textOf(unit, "name"), amount(revenue));
    }

    const QJsonObject &raw = report.raw();
    Page page(lang, propertyName, kReportStyle);
    page << u"<h1>"_s + esc(propertyName) + u"</h1>"_s;
    page << u"<div>"_s + ltr(textOf(raw, "from") + u" \u2013 "_s + textOf(raw, "to")) + u"</div>"_s;
    // occupancyBp goes through occupancyText, and the money figures go through amount.
    page << u"<table>"_s + row(t(u"rp_occupancy"_s), ltr(occupancyText(report.n("occupancyBp")))) +
                row(t(u"rp_adr"_s), amount(report.n("adrMinor"))) +
                row(t(u"rp_revpar"_s), amount(report.n("revparMinor"))) +
                row(t(u"rp_revenue"_s), amount(report.n("revenueMinor"))) +
                row(t(u"rp_fees"_s), amount(report.n("platformFeesMinor"))) +
                row(t(u"rp_expenses"_s), amount(report.n("expensesMinor"))) +
                row(t(u"rp_profit"_s), amount(report.n("profitMinor"))) + u"</table>"_s;
    page << u"<h2>"_s + esc(t(u"rp_sources"_s)) + u"</h2><table>"_s + sources + u"</table>"_s;
    page << u"<h2>"_s + esc(t(u"rp_units"_s)) + u"</h2><table>"_s + units + u"</table>"_s;
    page << u"<div class=\"note\">"_s + esc(t(u"rp_definitions"_s)) + u"</div>"_s;
    return page.finish();
}

QString reportCsv(const StayReport &report)
{
    const QJsonObject &raw = report.raw();
    const auto field = [](const QJsonObject &o, const char *key) {
        return o.value(QLatin1String(key));
    };
    // Labels are JSON strings, so they pass the same formula check as data cells.
    const auto name = [](const char *text) { return QJsonValue(QLatin1String(text)); };
    QString csv;
    // Layout: summary key/value lines, then blank-line-separated sections for sources, units and
    // days, then the note.
    csv += csvLine({name("from"), field(raw, "from")});
    csv += csvLine({name("to"), field(raw, "to")});
    for (const char *key :
         {"availableNights", "soldNights", "occupancyBp", "revenueMinor", "adrMinor", "revparMinor",
          "platformFeesMinor", "expensesMinor", "profitMinor"})
        csv += csvLine({name(key), field(raw, key)});
    csv += QLatin1Char('\n');
    csv += csvLine({name("source"), name("bookings"), name("nights"), name("revenueMinor")});
    for (const QJsonObject &o : report.list("bySource"))
        csv += csvLine({field(o, "source"), field(o, "bookings"), field(o, "nights"),
                        field(o, "revenueMinor")});
    csv += QLatin1Char('\n');
    csv += csvLine({name("unit"), name("nights"), name("revenueMinor"), name("occupancyBp")});
    for (const QJsonObject &o : report.list("byUnit"))
        csv += csvLine({field(o, "name"), field(o, "nights"), field(o, "revenueMinor"),
                        field(o, "occupancyBp")});
    csv += QLatin1Char('\n');
    csv += csvLine({name("date"), name("occupied"), name("revenueMinor")});
    for (const QJsonObject &o : report.list("daily"))
        csv += csvLine({field(o, "date"), field(o, "occupied"), field(o, "revenueMinor")});
    csv += QLatin1Char('\n');
    csv += csvLine({name("note"), QJsonValue(kCsvNote)});
    return csv;
}

QString registerCsv(const QList<QJsonObject> &entries, const QString &lang)
{
    // The header line is bare, while the cells of each entry line are quoted.
    QString csv = u"bookingNumber,unitName,checkIn,checkOut,fullName,birthDate,nationality,"
                  u"idType,idNumber\n"_s;
    for (const QJsonObject &e : entries) {
        const auto field = [&e](const char *key) { return e.value(QLatin1String(key)); };
        // Only the unit name is localised, through unitLabelOf with the language.
        csv += csvLine({field("bookingNumber"), QJsonValue(unitLabelOf(e, lang)), field("checkIn"),
                        field("checkOut"), field("fullName"), field("birthDate"),
                        field("nationality"), field("idType"), field("idNumber")});
    }
    return csv;
}

namespace documents {

QString csvCell(const QJsonValue &value)
{
    QString text = textForm(value);
    // Only string values get the apostrophe. The number -5 stays -5, but the string "=SUM(A1)"
    // becomes "'=SUM(A1)".
    if (value.isString() && !text.isEmpty()) {
        static const QString formulaStarts = u"=+-@\t\r"_s;
        if (formulaStarts.contains(text.front()))
            text.prepend(QLatin1Char('\''));
    }
    // Inner quotes are doubled after the apostrophe is added, so the apostrophe ends up inside the
    // quoted cell. For example, say "hi" becomes "say ""hi""".
    text.replace(QLatin1Char('"'), u"\"\""_s);
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray csvBytes(const QString &text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString reportCsvName(const StayReport &report)
{
    // The "from" value is passed through safeFileNamePart before it is put into the name.
    return u"stay-report-"_s + safeFileNamePart(textForm(report.raw().value(u"from"_s))) +
           u".csv"_s;
}

} // namespace documents
