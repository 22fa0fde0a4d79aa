#include "dicts/Aa_chargeflag_select1.h"

#include "FormParts.h"

#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
struct ChargeClass
{
    QString caption;
    QString description;
    QString mark; // the character its picture shows
    QColor colour;
};

// A class's picture: its mark on a disc of its colour.
QIcon pictureOf(const ChargeClass &charge)
{
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(charge.colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(picture.rect().adjusted(2, 2, -2, -2));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, charge.mark);
    return QIcon(picture);
}
}

TForm_AA_Chargeflag_Select1::TForm_AA_Chargeflag_Select1(QWidget *owner) : QDialog(owner, fixedDialogFlags)
{
    setObjectName(u"Form_AA_Chargeflag_Select1"_s);
    setWindowTitle(u"选择结算方式"_s);
    ListView1 = named(new QListWidget(this), u"ListView1"_s);
    ListView1->setAccessibleName(u"结算方式"_s);
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize({ 64, 64 });
    ListView1->setMovement(QListView::Static);
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->setToolTip(u"双击选择结算方式"_s);
    // The order is the contract: a row's place is its class.
    const QList<ChargeClass> classes { { u"保外"_s, u"对客户收费"_s, u"外"_s, QColor(0x31, 0x6a, 0xc5) },
        { u"保内"_s, u"对厂商收费"_s, u"内"_s, QColor(0x2e, 0x8b, 0x57) },
        { u"免费"_s, u"不收取任何费用"_s, u"免"_s, QColor(0xd2, 0x69, 0x1e) } };
    for (const ChargeClass &charge : classes) {
        auto *row = new QListWidgetItem(pictureOf(charge), charge.caption, ListView1);
        row->setToolTip(charge.description);
        row->setData(Qt::AccessibleDescriptionRole, charge.description);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView1);
    fixAndCentre(this, 194, 325);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TForm_AA_Chargeflag_Select1::ListView1DblClick);
}

void TForm_AA_Chargeflag_Select1::ListView1DblClick()
{
    if (chosenClass() < 0)
        return;
    Chosen = 1;
    accept();
}

int TForm_AA_Chargeflag_Select1::chosenClass() const
{
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    return selected.isEmpty() ? -1 : ListView1->row(selected.constFirst());
}
