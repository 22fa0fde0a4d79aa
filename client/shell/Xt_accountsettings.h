#pragma once

class QWidget;

// Reads the account set's settings into the session, fetches the company data that printed bills carry and sets
// the main window's caption; after every login into an account set and after the settings were saved.
void LoadAccountSettings(QWidget *mainWindow);

// Writes the operator's data restrictions into panel 1 of the main window's status bar.
void ShowRestrictionStatus(QWidget *mainWindow);

// Lets the main menu reach the administration windows and the settings commands.
void registerAdministrationForms();
