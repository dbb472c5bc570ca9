#pragma once
#include <functional>
#include <string>

class QPrinter;
class frmSource;

// File > Print: What 0 prints the source file shown in the editor, 1 the
// flash explorer's file listing. Shows the printer dialog first.
void PrintCommand(int What);

// The same without the dialog, on Printer (tests print to a PDF file).
// Selection: print only the editor's selected text.
void PrintOn(QPrinter &Printer, int What, bool Selection, int Copies);

// The flash explorer's print text while the explorer is open; set by whoever
// opens the explorer (empty function: no listing).
std::function<std::string()> &FlashListingText();

// The version printed beside the product name in page headers: "1.0.0".
std::string ProgramVersionText();
