#pragma once
#include <QListWidget>
#include <string>

// A status list that follows the row codes of the maintenance procedures
// (11000 select, 11001 add, 11002 append, 11003 replace, 11004 clear,
// 12000 transfer percentage). Returns true when it handled the code.
bool ApplyStatusUpdate(QListWidget *List, int StatusID, const std::string &StatusData);

// Shows the part of each row after its first tab in one column, so the
// "OK" and the percentages of the boot's steps line up.
void UseStatusColumns(QListWidget *List);
