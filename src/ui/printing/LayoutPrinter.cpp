/*
 * Draws a window's widgets onto paper at scaled positions, as a static copy of what the window
 * shows. ElementPrinter walks the widget tree from the window's direct children. It picks a
 * drawing method by widget kind, and containers recurse into their own children. Tag directives
 * can skip an element, move it in centimetres or set its font. An ElementPlacement gives the
 * origin, the scales and the print font. PrintElements serves as the grid report's header, and
 * PrintWindowOnPage stretches the whole window's client area over one portrait page.
 */
#include "printing/LayoutPrinter.h"

#include "printing/PrintPage.h"
#include "printing/PrintRules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <cmath>

namespace {

// A centimetre is 1440 / 2.54 twips, rounded.
constexpr double kTwipsPerCm = 567;
// The light gray of the sixteen-colour palette that list boxes print on.
const QColor kListBoxFill(192, 192, 192);
// Gap between a list box's left edge and its item texts, in twips.
constexpr double kListTextIndent = 20;

// A caption without its access-key marks: "&Ja" prints "Ja", "A&&B" prints "A&B".
QString withoutMnemonic(const QString &caption)
{
    QString text;
    for (int i = 0; i < caption.size(); ++i) {
        // An ampersand drops itself and keeps the next character, so a trailing lone "&" in "Ja&"
        // still prints.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString labelText(const QLabel &label)
{
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    // Rich labels are turned into plain text, so their markup does not print.
    return rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text();
}

// Plain frames are the lines and shapes of a window; everything derived from QFrame is more.
bool isPlainFrame(const QWidget &widget)
{
    // An exact class match: any class derived from QFrame fails, QLabel included.
    return widget.metaObject() == &QFrame::staticMetaObject;
}

// Kinds that print nothing and whose parts are not elements either.
bool printsNothing(const QWidget &widget)
{
    return qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QAbstractItemView *>(&widget) ||
           qobject_cast<const QAbstractSlider *>(&widget) || qobject_cast<const QMenuBar *>(&widget) ||
           qobject_cast<const QStatusBar *>(&widget) || qobject_cast<const QProgressBar *>(&widget) ||
           qobject_cast<const QTabBar *>(&widget);
}

// Prints one window's elements with one painter and placement. The client top is measured once, at
// construction.
class ElementPrinter {
public:
    ElementPrinter(QPainter &painter, QWidget &window, const ElementPlacement &placement)
        : m_painter(painter), m_window(window), m_placement(placement), m_clientTop(ClientTop(window))
    {
    }

    void printChildren(const QWidget &container)
    {
        // Children are visited in their list order, so later widgets paint over earlier ones that
        // overlap. Top-level windows such as dialogs owned by this window and widgets hidden in it
        // are skipped.
        for (QObject *child : container.children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget || widget->isWindow() || !widget->isVisibleTo(&m_window))
                continue;
            const PrintDirectives directives = ReadPrintDirectives(widget->property(kTagProperty).toString());
            if (!directives.skip)
                printElement(*widget, directives);
        }
    }

private:
    void printElement(const QWidget &widget, const PrintDirectives &directives)
    {
        // The order of the branches matters. Check boxes and radio buttons must come before
        // printsNothing, which catches every button. QListView must come before it too, as it is
        // an item view, so lists print while other item views do not.
        if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
            if (!label->pixmap().isNull())
                printPicture(*label, directives);
            else
                printText(widget, labelText(*label), label->alignment(), directives, label->wordWrap(),
                          label->autoFillBackground());
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(&widget)) {
            // Only the normal echo mode prints, so masked or hidden entries leave nothing on
            // paper.
            if (edit->echoMode() == QLineEdit::Normal)
                printText(widget, edit->text(), edit->alignment(), directives);
        } else if (const auto *combo = qobject_cast<const QComboBox *>(&widget)) {
            printText(widget, combo->currentText(), Qt::AlignLeft | Qt::AlignVCenter, directives);
        } else if (qobject_cast<const QCheckBox *>(&widget) || qobject_cast<const QRadioButton *>(&widget)) {
            printText(widget, withoutMnemonic(static_cast<const QAbstractButton &>(widget).text()),
                      Qt::AlignLeft | Qt::AlignVCenter, directives);
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(&widget)) {
            printText(widget, spin->text(), spin->alignment(), directives);
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget)) {
            printText(widget, plain->toPlainText(), Qt::AlignLeft | Qt::AlignTop, directives, true);
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(&widget)) {
            printText(widget, rich->toPlainText(), Qt::AlignLeft | Qt::AlignTop, directives, true);
        } else if (const auto *list = qobject_cast<const QListView *>(&widget)) {
            printList(*list, directives);
        } else if (!printsNothing(widget)) {
            // Other containers print only their children; a plain frame also draws its own shape
            // first.
            if (isPlainFrame(widget))
                printFrame(static_cast<const QFrame &>(widget), directives);
            printChildren(widget);
        }
    }

    // A rectangle of the widget, in its own pixels, on paper.
    QRectF onPaper(const QWidget &widget, const QRectF &rect) const
    {
        const QPoint at = widget.mapTo(&m_window, QPoint(0, 0));
        // Window pixels measured from the client top become paper units. Example: with origin 0
        // and an x scale of 12.5, a widget 40 pixels from the left starts at 500 twips.
        return QRectF(m_placement.origin.x() + (at.x() + rect.x()) * m_placement.xScale,
                      m_placement.origin.y() + (at.y() - m_clientTop + rect.y()) * m_placement.yScale,
                      rect.width() * m_placement.xScale, rect.height() * m_placement.yScale);
    }

    QRectF boxOf(const QWidget &widget, const PrintDirectives &directives) const
    {
        QRectF box = onPaper(widget, QRectF(widget.rect()));
        // Directive positions are measured from the page's own origin, not from the placement's
        // origin. Example: 2 cm gives 1134 twips.
        if (directives.leftCm)
            box.moveLeft(*directives.leftCm * kTwipsPerCm);
        if (directives.topCm)
            box.moveTop(*directives.topCm * kTwipsPerCm);
        return box;
    }

    // A line of zero pixels still prints one pixel wide, scaled.
    double lineWidth(int pixels) const { return std::max(1, pixels) * m_placement.xScale; }

    QFont fontOf(const QWidget &widget, const PrintDirectives &directives) const
    {
        const QFont &font = widget.font();
        // The screen's own font prints as the screen shows it; a font a tag names that this
        // machine lacks gives way to the print font.
        QString family = font.family();
        if (!directives.fontName.isEmpty())
            family = QFontDatabase::hasFamily(directives.fontName) || m_placement.printFont.isEmpty()
                         ? directives.fontName
                         : m_placement.printFont;
        const double ownPoints =
            font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / widget.logicalDpiY();
        // A size set by a directive is used as it stands; only the widget's own size is scaled.
        const double points = directives.fontPoints.value_or(ownPoints * m_placement.fontScale);
        return PaperFont(family, points, font.bold(), font.italic());
    }

    void printText(const QWidget &widget, const QString &rawText, Qt::Alignment alignment,
                   const PrintDirectives &directives, bool wrap = false, bool opaque = false)
    {
        const QString text = trimmedEnd(rawText);
        // Keeps the grid printer's progress box off the paper.
        if (text.startsWith(kPrintProgressText))
            return;
        const QRectF box = boxOf(widget, directives);
        // The fill comes before the empty-text check, so an empty filled label still prints its
        // background.
        if (opaque)
            m_painter.fillRect(box, widget.palette().color(widget.backgroundRole()));
        if (text.isEmpty())
            return;
        QFont font = fontOf(widget, directives);
        m_painter.setPen(widget.palette().color(widget.foregroundRole()));
        const auto restorePen = qScopeGuard([this] { m_painter.setPen(Qt::black); });
        // Wrapped text is left to Qt's own layout and is not shrunk.
        if (wrap) {
            m_painter.setFont(font);
            m_painter.drawText(box, int(alignment) | Qt::TextWordWrap, text);
            return;
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        shrinkToWidth(font, lines, box.width());
        const double lineHeight = TextHeightOn(font);
        const double block = lineHeight * lines.size();
        double top = box.top();
        // Without a vertical flag the block starts at the box's top.
        if (alignment & Qt::AlignVCenter)
            top += (box.height() - block) / 2;
        else if (alignment & Qt::AlignBottom)
            top += box.height() - block;
        for (const QString &line : lines) {
            const double width = TextWidthOn(font, line);
            double x = box.left();
            if (alignment & Qt::AlignRight)
                x = box.right() - width;
            else if (alignment & Qt::AlignHCenter)
                x = box.left() + (box.width() - width) / 2;
            DrawTextAt(m_painter, font, x, top, line);
            top += lineHeight;
        }
    }

    // The font made smaller until the widest line fits the width.
    static void shrinkToWidth(QFont &font, const QStringList &lines, double width)
    {
        const auto widest = [&lines](const QFont &f) {
            double widest = 0;
            for (const QString &line : lines)
                widest = std::max(widest, TextWidthOn(f, line));
            return widest;
        };
        const double needed = widest(font);
        // A box of zero or negative width leaves the font as it is.
        if (needed <= width || width <= 0)
            return;
        // First a proportional guess, then one-pixel steps down until the widest line fits or the
        // size reaches 1. Example: 200 pixels with 4000 needed and 3000 of room starts at 150.
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * width / needed))));
        while (font.pixelSize() > 1 && widest(font) > width)
            font.setPixelSize(font.pixelSize() - 1);
    }

    void printList(const QListView &list, const PrintDirectives &directives)
    {
        const QRectF box = boxOf(list, directives);
        // The gray box is drawn even without a model, then the brush is cleared so later shapes
        // are not filled.
        m_painter.setPen(QPen(Qt::black, lineWidth(1)));
        m_painter.setBrush(kListBoxFill);
        m_painter.drawRect(box);
        m_painter.setBrush(Qt::NoBrush);
        const QFont font = fontOf(list, directives);
        const double lineHeight = TextHeightOn(font);
        const QAbstractItemModel *model = list.model();
        if (!model)
            return;
        double top = box.top();
        // Stops before a line that would run past the box's bottom, so items the box cannot hold
        // are cut off.
        for (int row = 0; row < model->rowCount() && top + lineHeight <= box.bottom(); ++row) {
            const QString item = model->index(row, list.modelColumn()).data().toString();
            DrawTextAt(m_painter, font, box.left() + kListTextIndent, top, trimmedEnd(item));
            top += lineHeight;
        }
    }

    void printFrame(const QFrame &frame, const PrintDirectives &directives)
    {
        const QFrame::Shape shape = frame.frameShape();
        // Nothing is drawn, but printElement still prints the frame's children.
        if (shape == QFrame::NoFrame)
            return;
        const QRectF box = boxOf(frame, directives);
        m_painter.setPen(QPen(frame.palette().color(QPalette::WindowText), lineWidth(frame.lineWidth())));
        // Puts back the black pen and empty brush that the other drawing code expects, whichever
        // shape was drawn.
        const auto backToBlack = qScopeGuard([this] {
            m_painter.setPen(Qt::black);
            m_painter.setBrush(Qt::NoBrush);
        });
        if (shape == QFrame::HLine) {
            m_painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        } else if (shape == QFrame::VLine) {
            m_painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
        } else {
            m_painter.setBrush(frame.autoFillBackground() ? QBrush(frame.palette().color(frame.backgroundRole()))
                                                          : QBrush(Qt::NoBrush));
            m_painter.drawRect(box);
        }
    }

    void printPicture(const QLabel &label, const PrintDirectives &directives)
    {
        // Pictures are skipped unless the placement asks for them.
        if (!m_placement.pictures)
            return;
        const QPixmap pixmap = label.pixmap();
        // Where the label shows its picture, unless it stretches it over its whole face.
        const QRect shown = label.hasScaledContents()
                                ? label.contentsRect()
                                : QStyle::alignedRect(label.layoutDirection(), label.alignment(),
                                                      pixmap.deviceIndependentSize().toSize(), label.contentsRect());
        QRectF target = onPaper(label, QRectF(shown));
        const QRectF box = boxOf(label, directives);
        // The picture is shifted by the amount a directive moved the label's box. Example: a box
        // moved from 1000 to 1134 twips moves the picture 134 twips.
        target.translate(box.topLeft() - onPaper(label, QRectF(label.rect())).topLeft());
        m_painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    }

    QPainter &m_painter;
    QWidget &m_window;
    const ElementPlacement &m_placement;
    int m_clientTop;
};

} // namespace

// The height of the strip above the client area: the bottom of the first visible menu bar among
// the direct children, plus one. Example: a bar whose bottom is at 21 gives 22. Without a visible
// bar it is 0.
int ClientTop(const QWidget &window)
{
    for (QObject *child : window.children()) {
        const auto *bar = qobject_cast<const QMenuBar *>(child);
        if (bar && bar->isVisibleTo(&window))
            return bar->geometry().bottom() + 1;
    }
    return 0;
}

void PrintElements(QPainter &painter, QWidget &window, const ElementPlacement &placement)
{
    ElementPrinter(painter, window, placement).printChildren(window);
}

void PrintWindowOnPage(QWidget &window, QPrinter &printer, const QString &printFont)
{
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    printer.setPageOrientation(QPageLayout::Portrait);
    const auto restore = qScopeGuard([&] { printer.setPageOrientation(before); });
    TwipsPainter page(printer, 1);
    ElementPlacement placement;
    // The x and y scales are separate, so the client area is stretched over the whole page without
    // keeping its shape.
    placement.xScale = page.size().width() / std::max(1, window.width());
    placement.yScale = page.size().height() / std::max(1, window.height() - ClientTop(window));
    // Texts keep their own sizes on a page larger than the window, and shrink with a window
    // larger than the page.
    const double twipsPerPixel = kTwipsPerInch / window.logicalDpiX();
    // Example: a 96 dpi screen has 15 twips per pixel, so scales of 12 and 14 give a font scale of
    // 0.8, while scales of 20 and 30 are held to 1.
    placement.fontScale = std::min(1.0, std::min(placement.xScale, placement.yScale) / twipsPerPixel);
    placement.pictures = true;
    placement.printFont = printFont;
    PrintElements(page.painter(), window, placement);
}
