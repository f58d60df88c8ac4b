#include "gui/form/DropDownWidth.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

namespace veltrane {

namespace {

constexpr char kHintProperty[] = "veltraneHint";
constexpr char kNoteProperty[] = "veltraneOutOfListNote";
constexpr char kWidestProperty[] = "veltraneWidestItem";
constexpr char kFollowedProperty[] = "veltraneFollowedModel";
constexpr char kTipFollowedProperty[] = "veltraneTipFollowed";
// true: the box fits its list when it opens; false once fitDropDown() has asked for the fit.
constexpr char kOnOpenProperty[] = "veltraneFitOnOpen";

int textWidth(const QComboBox* box, int first, int last)
{
    const QFontMetrics metrics(box->view()->font());
    int widest = 0;
    for (int row = first; row <= last; ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(row)));
    }
    return widest;
}

void applyWidth(QComboBox* box, int widest)
{
    const QStyle* style = box->view()->style();
    // The item's own margins on both sides, the list's frame and its scroll bar.
    const int extra = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, box->view()) +
                      2 * box->view()->frameWidth() + 8 +
                      style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box->view());
    box->view()->setMinimumWidth(std::max(box->width(), widest + extra));
}

void updateToolTip(QComboBox* box)
{
    const QString hint = box->property(kHintProperty).toString();
    const QString text = box->currentText();
    bool cut = false;
    if (const QLineEdit* edit = box->lineEdit()) {
        cut = edit->fontMetrics().horizontalAdvance(text) > choiceTextRect(edit).width();
    } else {
        cut = box->fontMetrics().horizontalAdvance(text) > box->width() - box->height();
    }
    QStringList lines;
    if (cut) {
        lines << text;
    }
    // The note about a stored value outside the list holds while the box shows no item.
    if (const QString note = box->property(kNoteProperty).toString();
        !note.isEmpty() && box->currentIndex() < 0) {
        lines << note;
    }
    if (!hint.isEmpty()) {
        lines << hint;
    }
    box->setToolTip(lines.join(u'\n'));
}

// Measures the items and keeps the list as wide as the widest, also when the items change.
void followWidth(QComboBox* box)
{
    box->view()->setTextElideMode(Qt::ElideNone);
    // Filling the boxes again keeps one set of connections per model.
    QAbstractItemModel* model = box->model();
    const QVariant followed = QVariant::fromValue(static_cast<QObject*>(model));
    if (box->property(kFollowedProperty) == followed) {
        applyWidth(box, model->property(kWidestProperty).toInt());
        return;
    }
    box->setProperty(kFollowedProperty, followed);

    // The sixteen officer boxes share the roster: its widest name is measured once, on the
    // model, by the connection made first, and each box then takes it from there.
    if (!model->property(kWidestProperty).isValid()) {
        const auto measureAll = [model, box] {
            model->setProperty(kWidestProperty,
                               box->count() > 0 ? textWidth(box, 0, box->count() - 1) : 0);
        };
        measureAll();
        // A rename measures only the renamed rows; a longer name widens the lists, and a
        // shorter one leaves them as they were rather than measuring all 1001 rows again.
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [model, box](const QModelIndex& top, const QModelIndex& bottom) {
                             model->setProperty(kWidestProperty,
                                                std::max(model->property(kWidestProperty).toInt(),
                                                         textWidth(box, top.row(), bottom.row())));
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, measureAll);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, measureAll);
        QObject::connect(model, &QAbstractItemModel::modelReset, model, measureAll);
    }
    const auto apply = [box, model] { applyWidth(box, model->property(kWidestProperty).toInt()); };
    apply();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        QObject::connect(model, signal, box, apply);
    }
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, apply);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, apply);
}

} // namespace

void fitDropDown(QComboBox* box)
{
    QAbstractItemModel* model = box->model();
    const QVariant followed = QVariant::fromValue(static_cast<QObject*>(model));
    const QVariant tipFollowed = box->property(kTipFollowedProperty);
    if (!tipFollowed.isValid()) {
        QObject::connect(box, &QComboBox::currentTextChanged, box, [box] { updateToolTip(box); });
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { updateToolTip(box); });
    }
    if (tipFollowed != followed) {
        box->setProperty(kTipFollowedProperty, followed);
        // A renamed item may no longer fit the box that shows it.
        const auto update = [box] { updateToolTip(box); };
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            QObject::connect(model, signal, box, update);
        }
        QObject::connect(model, &QAbstractItemModel::dataChanged, box, update);
        QObject::connect(model, &QAbstractItemModel::modelReset, box, update);
    }
    updateToolTip(box);
    // A box that makes its list when first opened is measured then.
    if (box->property(kOnOpenProperty).isValid()) {
        box->setProperty(kOnOpenProperty, false);
        return;
    }
    followWidth(box);
}

void fitDropDownOnOpen(QComboBox* box)
{
    box->setProperty(kOnOpenProperty, true);
}

void fitDropDownBeforeOpening(QComboBox* box)
{
    if (box->property(kOnOpenProperty) == QVariant(false)) {
        followWidth(box);
    }
}

QRect choiceTextRect(const QLineEdit* edit)
{
    // QLineEdit keeps a margin of two pixels on each side of its text.
    return edit->contentsRect().marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);
}

void setChoiceBoxHint(QComboBox* box, const QString& hint)
{
    box->setProperty(kHintProperty, hint);
    updateToolTip(box);
}

void setChoiceBoxNote(QComboBox* box, const QString& note)
{
    box->setProperty(kNoteProperty, note);
    updateToolTip(box);
}

} // namespace veltrane
