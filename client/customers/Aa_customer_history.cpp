/*
 * Shows a customer's past business as one grid per tab and reads a tab only when it comes into
 * view. The pages, their queries and the bill kinds come from customerHistoryPages, and the tab
 * index is also the index into that list and into m_grids. The opener must set CustomerId before
 * the dialog is shown, since the first read happens in showEvent.
 */
#include "customers/Aa_customer_history.h"

#include "FormParts.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "templates/CustomerHistoryPages.h"

#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Customer_History::TForm_AA_Customer_History(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s))
{
    setObjectName(u"Form_AA_Customer_History"_s);
    setWindowTitle(u"历史业务"_s);
    PageControl1->setAccessibleName(u"历史业务"_s);
    for (int index = 0; index < customerHistoryPages().size(); ++index) {
        ListView *list = addHistoryPage(PageControl1, customerHistoryPages().at(index));
        // The index is captured by value, so each grid keeps the page it was made for.
        connect(list, &ListView::doubleClicked, this, [this, index] { openBill(index); });
        m_grids.append(list);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    resize(827, 466);
    // A tab chosen before the dialog is visible is not read here; showEvent then loads whichever
    // tab is current, so it is read once.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (isVisible())
            LoadTab(index);
    });
}

ListView *TForm_AA_Customer_History::grid(int index) const
{
    // An index outside the pages gives a null pointer, unlike the at() calls below, which need a
    // valid index.
    return m_grids.value(index);
}

void TForm_AA_Customer_History::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and do not read the page again.
    if (!event->spontaneous())
        LoadTab(PageControl1->currentIndex());
}

void TForm_AA_Customer_History::LoadTab(int index)
{
    loadHistoryPage(m_grids.at(index), customerHistoryPages().at(index), customerRows(CustomerId));
}

void TForm_AA_Customer_History::openBill(int index)
{
    const CustomerHistoryPage &page = customerHistoryPages().at(index);
    const int row = m_grids.at(index)->currentSourceRow();
    // A page without a bill kind has nothing to open, and a negative row means that no row is
    // current.
    if (!page.kind || row < 0)
        return;
    FormRegistry::openBill(*page.kind, m_grids.at(index)->rows()->value(row, page.key).toInt(), page.viewOnly, this);
}
