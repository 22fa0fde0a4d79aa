#pragma once

#include "shell/FormRegistry.h"
#include "templates/BillViewer.h"

#include <QStringList>

// A form of an area built later, in its place: a dialog named as that form would be, keeping what its caller handed.
class StandInDialog : public QDialog
{
public:
    using QDialog::QDialog;

    FormRegistry::FormParameters parameters;
};

// The window of a kind of bill built later, in its place.
class StandInViewer : public BillViewer
{
public:
    StandInViewer(QWidget *owner, const QString &name) : BillViewer(owner, name, QString()) { }
};

// Joins stand-ins for the forms of areas built later while it lives, so a test sees what a caller hands them; the
// registry forgets them again afterwards, and those forms are not provided as before.
class StandInForms
{
public:
    StandInForms() = default;
    StandInForms(const StandInForms &) = delete;
    StandInForms &operator=(const StandInForms &) = delete;
    ~StandInForms()
    {
        for (const QString &name : std::as_const(m_joined))
            FormRegistry::removeForm(name);
    }

    void addDialog(const QString &className)
    {
        join(className, [className](QWidget *owner, const FormParameters &parameters) {
            auto *dialog = new StandInDialog(owner);
            dialog->setObjectName(className.mid(1));
            dialog->parameters = parameters;
            return dialog;
        });
    }

    void addBillViewer(BillKind kind)
    {
        const QString className = FormRegistry::billViewerClass(kind);
        join(className, [className](QWidget *owner, const FormParameters &parameters) {
            auto *viewer = new StandInViewer(owner, className.mid(1));
            viewer->BillId = parameters.billId;
            viewer->ViewOnly = parameters.viewOnly;
            return viewer;
        });
    }

private:
    using FormParameters = FormRegistry::FormParameters;

    void join(const QString &className, FormRegistry::ParameterMaker maker)
    {
        FormRegistry::addParameterForm(className, std::move(maker));
        m_joined.append(className);
    }

    QStringList m_joined;
};
