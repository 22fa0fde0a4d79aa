#pragma once

#include "core/BillKind.h"

#include <QString>

#include <functional>

class ListView;
class QWidget;

// The forms and commands the main menu can reach. Every business form joins under its class name with a maker
// (owner in, a new form out); a few commands that are no forms join under their own name. A menu command whose
// form or command has not joined stays visible but disabled, so nothing opens an empty window. A form with two
// modes (receipt or payment, totals of this or that kind) joins with a maker that takes the mode its command passes.
//
// A form of another area is opened here, never by including its header: by class name with its parameters, or a bill
// by its kind and id. What has not joined (the forms of areas built later) answers that it is not provided.
namespace FormRegistry {
// What a caller hands the form it opens by name. Each form takes the fields it knows, named after its own.
struct FormParameters
{
    int mode = 0; // of a form with two modes
    int billId = 0; // BillId: the bill shown, or the one a message is about
    int viewOnly = 0; // ViewOnly: 1 shows an editor's bill read-only
    int billKind = 0; // BillKind: what billId is, in the form's own numbering
    int sourceKind = 0; // SourceKind: what the rows of sourceList are, in the form's own numbering
    ListView *sourceList = nullptr; // SourceList, BillList: the list the form works through
    int sourceRow = -1; // SourceRow: the row of sourceList it starts on
    int tickedCount = 0; // TickedCount: the ticked rows of sourceList, 0 for its selected row alone
    int target = 0; // Target: whom a message goes to
};

using Maker = std::function<QWidget *(QWidget *owner)>;
using ModeMaker = std::function<QWidget *(QWidget *owner, int mode)>;
using ParameterMaker = std::function<QWidget *(QWidget *owner, const FormParameters &parameters)>;
using Command = std::function<void(QWidget *mainWindow)>;
// Shows bill `billId` in its editor in `mode` (the mode of the list it is edited from); true when it was saved.
using BillEditor = std::function<bool(QWidget *owner, int billId, int mode)>;

void addForm(const QString &className, Maker maker);
void addModeForm(const QString &className, ModeMaker maker);
void addParameterForm(const QString &className, ParameterMaker maker);
void addCommand(const QString &name, Command command);
void addBillEditor(BillKind kind, BillEditor editor);
bool hasForm(const QString &className);
bool hasCommand(const QString &name);
// A new form in `mode` (a form of one mode ignores it), or nullptr when none joined under the name.
QWidget *makeForm(const QString &className, QWidget *owner, int mode = 0);
QWidget *makeForm(const QString &className, QWidget *owner, const FormParameters &parameters);
// Runs the command; false when none joined under the name.
bool runCommand(const QString &name, QWidget *mainWindow);
// Tells the operator that what he chose has no form or command yet: the one answer of every way into one
// (a navigation link, a reminder, a command run by name, a form or bill opened by another form).
void sayNotProvided(QWidget *parent);
// makeForm; when none joined under the name the operator is told so and nullptr comes back.
QWidget *makeFormOrSay(const QString &className, QWidget *owner);
// Shows the form modally with its parameters and tells whether it was accepted (a form that records something
// accepts); when none joined under the name the operator is told so.
bool execForm(const QString &className, QWidget *owner, const FormParameters &parameters = {});

// The class of the window a bill of `kind` is shown in.
QString billViewerClass(BillKind kind);
// Shows bill `id` of `kind` modally in its window; `viewOnly` for the editors that double as viewers.
void openBill(BillKind kind, int id, bool viewOnly, QWidget *owner);
// Edits bill `id` of `kind` in its editor in `mode`; true when it was saved, false too when no editor joined (the
// operator is told so).
bool editBill(BillKind kind, int id, int mode, QWidget *owner);

// Forgets every form, command and editor that joined (tests).
void clear();
// Forgets the form joined under the name (tests).
void removeForm(const QString &className);

// Joins a form class made with its owner alone, unless a form joined under the name already.
template<typename Form> void addFormOnce(const QString &className)
{
    if (!hasForm(className))
        addForm(className, [](QWidget *owner) { return new Form(owner); });
}

// Joins the window of a kind of bill (a class with BillId and ViewOnly), unless one joined already.
template<typename Viewer> void addBillViewerOnce(BillKind kind)
{
    if (hasForm(billViewerClass(kind)))
        return;
    addParameterForm(billViewerClass(kind), [](QWidget *owner, const FormParameters &parameters) {
        auto *viewer = new Viewer(owner);
        viewer->BillId = parameters.billId;
        viewer->ViewOnly = parameters.viewOnly;
        return viewer;
    });
}
}

// The forms of areas built later that forms open already, by their class names.
// 发送短信 to the records of a list (`sourceKind` 0 customers, 1 staff): its ticked rows, or the selected row when
// `tickedCount` is 0.
void sendShortMessages(QWidget *owner, ListView *list, int tickedCount, int sourceKind = 0);
// 发送短信 about one work order, to its customer (`target` 0) or its technicians (1); `billKind` 0 an installation
// order, 1 a repair order.
void ShowSmsSend(int target, int billKind, int billId);
