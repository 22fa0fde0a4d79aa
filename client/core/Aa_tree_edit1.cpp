/*
 * Checks a category's name and code and sends them to the server as one insert or one update. The
 * first show fixes the old values; SaveNode validates, sends, and on success makes the saved state
 * the new old values, so that closing asks only about unsaved changes. Cancelling and saving with
 * exit both end in reject, which lets AskSaveOnClose decide. A derived dialog adds boxes through
 * the extra hooks, which are called beside name and code at each of these steps.
 */
#include "core/Aa_tree_edit1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "Pinyin.h"
#include "core/CategoryTrees.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int longestText = 50;
// The duplicate-check value of an update that keeps the code: a quoted text that matches no code.
const QString unchangedCode = u"'kezra4786'"_s;

// The code offered after an insert: its trailing number counted on, as wide as before ("A09" gives "A10");
// a code without a trailing number gives an empty box.
QString nextCode(const QString &code)
{
    qsizetype digits = code.size();
    while (digits > 0 && code.at(digits - 1).isDigit())
        --digits;
    if (digits == code.size())
        return QString();
    const QString number = code.mid(digits);
    QString next = number;
    // Counts up on the text itself, so leading zeros stay and a long number cannot overflow. In
    // "A09" the 9 turns to 0 and carries, then the 0 turns to 1.
    for (qsizetype at = next.size() - 1; at >= 0; --at) {
        if (next.at(at) != u'9') {
            next[at] = QChar(next.at(at).unicode() + 1);
            return code.left(digits) + next;
        }
        next[at] = u'0';
    }
    // Reached only if each digit was a 9: "A99" leaves "00" and becomes "A100", one digit wider.
    return code.left(digits) + u'1' + next;
}
}

TForm_AA_Tree_Edit1::TForm_AA_Tree_Edit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_Tree_Edit1"_s);
    setWindowTitle(u"分类资料"_s);
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(u"EdtName"_s);
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(u"EdtCode"_s);
    BtnSaveNew = plainButton(u"保存新增(&S)"_s, this, u"BtnSaveNew"_s);
    BtnSaveExit = plainButton(u"保存退出(&A)"_s, this, u"BtnSaveExit"_s);
    BtnCancel = plainButton(u"取消退出(&C)"_s, this, u"BtnCancel"_s);

    // Rows 0 and 1 are taken here; a derived dialog continues from row 2.
    m_boxes = new QGridLayout;
    m_boxes->addWidget(requiredLabel(u"名称："_s, this), 0, 0);
    m_boxes->addWidget(EdtName, 0, 1);
    m_boxes->addWidget(requiredLabel(u"编号："_s, this), 1, 0);
    m_boxes->addWidget(EdtCode, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSaveNew);
    buttons->addWidget(BtnSaveExit);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_boxes);
    layout->addLayout(buttons);

    EdtName->installEventFilter(this);
    EdtCode->installEventFilter(this);
    connect(BtnSaveNew, &QPushButton::clicked, this, &TForm_AA_Tree_Edit1::SaveNewClick);
    connect(BtnSaveExit, &QPushButton::clicked, this, &TForm_AA_Tree_Edit1::SaveExitClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TForm_AA_Tree_Edit1::CancelClick);
}

void TForm_AA_Tree_Edit1::setTexts(const QString &name, const QString &code)
{
    EdtName->setText(name);
    EdtCode->setText(code);
}

void TForm_AA_Tree_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Done on the first show and not in the constructor, where a virtual call would reach the
    // empty base version of extraBoxes and not the derived one.
    for (QLineEdit *box : extraBoxes())
        box->installEventFilter(this);
    const QList<QLineEdit *> boxes = QList<QLineEdit *> { EdtName, EdtCode } + extraBoxes();
    chainTabOrder(
        QList<QWidget *>(boxes.begin(), boxes.end()) + QList<QWidget *> { BtnSaveNew, BtnSaveExit, BtnCancel });
    const CategoryTreeTables::Table table = CategoryTreeTables::find(TableName);
    BtnSaveNew->setEnabled(HasRight(table.addRight));
    BtnSaveExit->setEnabled(HasRight(table.editRight));
    if (EditMode == 2) {
        m_oldName = EdtName->text();
        m_oldCode = EdtCode->text();
        loadExtra();
    } else {
        m_oldName.clear();
        m_oldCode.clear();
        clearExtra();
    }
    // Must follow the load or the clearing, or figures just loaded would count as the user's
    // changes.
    rememberExtra();
    m_cancelled = false;
    EdtName->setFocus();
}

bool TForm_AA_Tree_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves on through the boxes. Returning true stops the key here, so QDialog does not
        // see it and press a default button.
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focusAfter(box);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_AA_Tree_Edit1::focusAfter(QLineEdit *box)
{
    const QList<QLineEdit *> order = QList<QLineEdit *> { EdtName, EdtCode } + extraBoxes();
    const qsizetype at = order.indexOf(box);
    if (at >= 0 && at + 1 < order.size()) {
        order.at(at + 1)->setFocus();
        return;
    }
    for (QPushButton *next : { BtnSaveNew, BtnSaveExit, BtnCancel }) {
        if (next->isEnabled()) {
            next->setFocus();
            return;
        }
    }
}

bool TForm_AA_Tree_Edit1::changed() const
{
    return EdtName->text() != m_oldName || EdtCode->text() != m_oldCode || extraChanged();
}

QPushButton *TForm_AA_Tree_Edit1::closeButton() const
{
    return EditMode == 0 ? BtnSaveNew : BtnSaveExit;
}

QString TForm_AA_Tree_Edit1::sendInsert(const QString &name, const QString &spell, const QString &code)
{
    // The request carries no column names for these values, so their order matters: name, spell,
    // code, parent, then the derived figures. The code goes along a second time as a condition
    // such as tablecode='A09'.
    QStringList values { u"'"_s + QuoteSql(name) + u"'"_s, u"'"_s + QuoteSql(spell) + u"'"_s,
        u"'"_s + QuoteSql(code) + u"'"_s, QString::number(ParentId) };
    values += extraValues();
    const TreeNodeInsert request { TableName, values.join(u','), u"tablecode='"_s + QuoteSql(code) + u"'"_s, KeyField,
        ParentId };
    return Session().ServerProxy->AA_Tree1(request).message;
}

QString TForm_AA_Tree_Edit1::sendUpdate(const QString &name, const QString &spell, const QString &code)
{
    QStringList assignments;
    if (name != m_oldName) {
        assignments << u"name='"_s + QuoteSql(name) + u"'"_s;
        assignments << u"namecode='"_s + QuoteSql(spell) + u"'"_s;
    }
    // The code is assigned even if unchanged, so the list is never empty; the check value below
    // tells a new code from a kept one.
    assignments << u"tablecode='"_s + QuoteSql(code) + u"'"_s;
    assignments += extraAssignments();
    const QString check = code != m_oldCode ? u"'"_s + QuoteSql(code) + u"'"_s : unchangedCode;
    const TreeNodeUpdate request { 0, TableName, assignments.join(u','), check, KeyField, NodeId, ParentId };
    return Session().ServerProxy->AA_Tree1(request).message;
}

bool TForm_AA_Tree_Edit1::SaveNode()
{
    const QString name = EdtName->text();
    const QString code = EdtCode->text();
    // Always returns false, so each failed check can show its text, move the focus and leave
    // SaveNode in one statement.
    const auto refuse = [this](QLineEdit *box, const QString &text) {
        MessageBoxes::information(this, text);
        box->setFocus();
        return false;
    };
    if (name.isEmpty())
        return refuse(EdtName, u"名称不能为空！"_s);
    if (name.size() > longestText)
        return refuse(EdtName, u"名称太长，请重新输入！"_s);
    if (code.trimmed().isEmpty())
        return refuse(EdtCode, u"编号不能为空！"_s);
    if (code.size() > longestText)
        return refuse(EdtCode, u"编号太长，请重新输入！"_s);
    if (EditMode == 2 && !changed())
        return true;
    const QString spell = GetSpellCode(name);
    QString message;
    try {
        message = EditMode == 2 ? sendUpdate(name, spell, code) : sendInsert(name, spell, code);
    } catch (const MessageError &) {
        return refuse(EdtCode, u"保存失败！"_s);
    }
    // An empty message is success. On a refusal the entry stays in the boxes and the old values
    // stay too, so it still counts as changed.
    if (!message.isEmpty())
        return refuse(EditMode == 2 ? EdtCode : EdtName, message);
    if (EditMode == 2) {
        m_oldName = name;
        m_oldCode = code;
        rememberExtra();
    } else {
        // Prepares the next entry: after saving "A09" the code box offers "A10", and this offer
        // becomes the old code, so closing now asks nothing.
        EdtName->clear();
        m_oldName.clear();
        EdtCode->setText(nextCode(code));
        m_oldCode = EdtCode->text();
        clearExtra();
        rememberExtra();
        EdtName->setFocus();
    }
    Saved = true;
    return true;
}

bool TForm_AA_Tree_Edit1::AskSaveOnClose()
{
    if (!changed() || m_cancelled || !closeButton()->isEnabled())
        return true;
    QMessageBox box(QMessageBox::Question, u"询问"_s, u"当前数据已更改，是否保存？"_s,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveNode();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TForm_AA_Tree_Edit1::reject()
{
    if (AskSaveOnClose())
        QDialog::reject();
}

void TForm_AA_Tree_Edit1::SaveNewClick()
{
    SaveNode();
}

void TForm_AA_Tree_Edit1::SaveExitClick()
{
    // SaveNode has just made the boxes match the old values, so reject closes without a question.
    // The dialog result is Rejected even after a save, so a caller has to read Saved instead.
    if (SaveNode())
        reject();
}

void TForm_AA_Tree_Edit1::CancelClick()
{
    // Must be set before reject, as AskSaveOnClose then skips the question; Esc does not set it
    // and can lead to the question.
    m_cancelled = true;
    reject();
}
