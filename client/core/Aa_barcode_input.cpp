/*
 * Provides a small bar for typing a quantity and a barcode, hidden until it is shown from outside.
 * The bar installs itself as event filter on the close button and the quantity box, so hover
 * colours, the Return key and loss of focus are handled in one place. Return in the quantity box
 * moves the focus to the barcode box, and the resulting focus-out reads and corrects the quantity.
 */
#include "core/Aa_barcode_input.h"

#include "core/ClientSession.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
void setTextColour(QWidget *widget, const QColor &colour)
{
    // Works on a copy of the palette, as a widget's own is read-only, and sets both text roles so
    // the colour holds whichever of the two the widget paints with.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
}

TForm_AA_Barcode_Input::TForm_AA_Barcode_Input(QWidget *parent)
    : QFrame(parent),
      Panel_Barcode(new QFrame(this)),
      Label1(new QLabel(u"数量："_s, Panel_Barcode)),
      Label2(new QLabel(u"条码："_s, Panel_Barcode)),
      SpdClose(new QToolButton(Panel_Barcode)),
      Edit_Qty(new QLineEdit(u"1"_s, Panel_Barcode)),
      Edit_Barcode(new QLineEdit(Panel_Barcode))
{
    setObjectName(u"Form_AA_Barcode_Input1"_s);
    Panel_Barcode->setObjectName(u"Panel_Barcode"_s);
    Panel_Barcode->setFrameShape(QFrame::StyledPanel);
    SpdClose->setObjectName(u"SpdClose"_s);
    SpdClose->setText(u"X"_s);
    SpdClose->setToolTip(u"关闭"_s);
    SpdClose->setAutoRaise(true);
    setTextColour(SpdClose, Qt::gray);
    Edit_Qty->setObjectName(u"Edit_Qty"_s);
    Edit_Qty->setMaximumWidth(60);
    Edit_Barcode->setObjectName(u"Edit_Barcode"_s);
    SpdClose->setAccessibleName(u"关闭"_s);
    Edit_Qty->setAccessibleName(u"数量"_s);
    Edit_Barcode->setAccessibleName(u"条码"_s);
    auto *row = new QHBoxLayout(Panel_Barcode);
    row->setContentsMargins(4, 2, 2, 2);
    row->addWidget(Label1);
    row->addWidget(Edit_Qty);
    row->addWidget(Label2);
    row->addWidget(Edit_Barcode, 1);
    row->addWidget(SpdClose);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel_Barcode);
    connect(SpdClose, &QToolButton::clicked, this, &QWidget::hide);
    SpdClose->installEventFilter(this);
    Edit_Qty->installEventFilter(this);
    hide();
}

void TForm_AA_Barcode_Input::Edit_QtyExit()
{
    // The value is kept before the box is corrected: "2.5" gives 2.5 and stays, while "abc" gives
    // 0 and the box then shows "1".
    bool ok = false;
    const double quantity = Edit_Qty->text().trimmed().toDouble(&ok);
    EnteredQuantity = ok ? quantity : 0;
    if (CheckQuantity && (!ok || quantity <= 0))
        Edit_Qty->setText(u"1"_s);
}

bool TForm_AA_Barcode_Input::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SpdClose) {
        if (event->type() == QEvent::Enter)
            setTextColour(SpdClose, Qt::red);
        else if (event->type() == QEvent::Leave)
            setTextColour(SpdClose, Qt::gray);
    } else if (watched == Edit_Qty) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Moving the focus sends this box a FocusOut, which runs Edit_QtyExit; returning
                // true keeps the key from going on to a dialog's default button.
                Edit_Barcode->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            Edit_QtyExit();
        }
    }
    return QFrame::eventFilter(watched, event);
}
