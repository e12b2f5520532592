# Error texts: item k is the text of status 1000 + k, saying what happened and what to do.
# The platform's statuses reach them through the error alert's one table (ui/errors.cpp);
# item 26 is the general text, followed by the status as a number; a code whose item is empty
# shows it too.
resource 'STR#' 1000 "Error texts"
  string ""                                       # 1
  string "There is not enough memory to finish this command. Close some windows and try again."  # 2
  string ""                                       # 3
  string "This system is too old for the program, or its number formats are missing."  # 4
  string ""                                       # 5
  string "A list may not be named \"Intraday\". Choose another name."  # 6
  string "There is nothing to do. (A file to import must hold price text: dates, prices and volumes.)"  # 7
  string "A resource the command needs is missing, or the file's resources could not be opened. The file may be damaged; if it is the program's own, install the program again."  # 8
  string "That information text does not exist."  # 9
  string "The default settings could not be copied into the preferences file. Make sure the preferences folder can be written to, then start the program again."  # 10
  string ""                                       # 11
  string "The disk is full. Make room on it, or save somewhere else, and try again."  # 12
  string "The disk is locked or read-only. Save somewhere else, or unlock the disk, and try again."  # 13
  string "The file is locked. Unlock it, or save a copy under another name, and try again."  # 14
  string "The file could not be found: it may have been moved, renamed or deleted. Choose it again."  # 15
  string "The file could not be read or written (an input/output error). Check the disk and try again."  # 16
  string "That item is a folder, or another item that is not a file, and cannot be opened as one. Choose or name a file instead."  # 17
  string "The file is damaged or cut short and could not be read. Use a backup copy, or Recover File in the File menu."  # 18
  string "That file is not a list of this program. Choose a list file."  # 19
  string "Some of the documents could not be opened."  # 20
  string ""                                       # 21
  string ""                                       # 22
  string ""                                       # 23
  string "Stopped."  # 24
  string ""                                       # 25
  string "The command could not be completed. Try again; if it happens again, restart the program. Error number: "  # 26
  string "That command is not available for the window in front."  # 27
  string ""                                       # 28
  string "The server's name could not be found. Check the server name in the Live menu and your network connection."  # 29
  string "The account name and password must each have at least 2 characters. Enter them in Server Settings."  # 30
  string "The connection to the server could not be made. Check your network connection and the server settings, then try again."  # 31
  string "This security has no intraday slot. Give it one in the list before asking for its intraday charts or its news."  # 32
  string "The logon could not be sent to the server. Check your network connection and try again."  # 33
  string "This file is not a layout of this program, or was saved by another version."  # 34
  string "Some files could not be found: they may have been moved, renamed or deleted."  # 35
  string "The layout opened no chart: it holds none, or the files of its charts could not be found."  # 36
  string ""                                       # 37
  string "The program's folder in the preferences folder could not be found or made. Make sure the preferences folder can be written to."  # 38
  string "A text window could not be made. Close some windows and try again."  # 39
  string "The main window could not be made."  # 40
  string "The list is full. Remove some securities, or start a new list."  # 41
  string ""                                       # 42
  string ""                                       # 43
  string "A resource file is not open."  # 44
  string ""                                       # 45
  string ""                                       # 46
  string "The server did not answer the logon in time. Try again later."  # 47
  string "A chart cannot be opened while the automatic update runs. Wait for the update to finish, or stop it with Ctrl+period."  # 48
  string ""                                       # 49
  string "The alert test did not run."  # 50
  string "The AutoPilot list could not be made the current list."  # 51
  string "A file of that name already exists. Choose another name."  # 52
  string "This is not available for market-breadth securities. Choose a stock, future or other priced security."  # 53
  string ""                                       # 54
  string ""                                       # 55
  string ""                                       # 56
  string "Breadth charts show general-market (market breadth) series only, and this security is not one. Choose a general-market entry of the list, such as NYSE Breadth, and try again."  # 57
  string "That item can no longer be found: it may have been moved, renamed or deleted. Open it with Open List or Open Layout."  # 58
  string "The list file's resources could not be opened. The file may be damaged; use a backup copy."  # 59
  string "Some records dated after today or long ago were skipped."  # 60
  string ""                                       # 61
  string "The server refused the logon. Check the account name and password in Server Settings."  # 62
  string "The file could not be opened: its path runs through symbolic links that point back at each other. Correct the link and try again."  # 63
  string "You do not have permission to open or change this file or folder. Check its permissions, and those of its folder, and try again."  # 64
  string "That name cannot be used for a file. Choose a shorter name without a slash or colon."  # 65
  string "Too many files are open. Close some windows and try again."  # 66
  string "The file or folder is in use. Close it in the other window or program and try again."  # 67
  string "The file's settings could not be written. The file may be locked or read-only, or the disk full; check them and try again."  # 68
  string "No help program is installed. The Info menu's Getting Started and Keyboard Shortcuts describe the program; Getting Started is open now."  # 69
  string "This security's data file is damaged: it ends before the last of its bars, so some bars are missing. Only the bars that could be read are shown; the file is left as it is. Use a backup copy, or Recover File in the File menu."  # 70
  string "News is carried for the securities in intraday slots 1 to 500, and this security's slot is above 500. Move it up the list, or remove some securities above it, and start the live quotes again."  # 71
  string "The logon was not sent: the account name is longer than the 16 characters the server takes. Enter the account (K and five digits) in Server Settings in the Live menu."  # 72
  string "The logon was not sent: the password is longer than the 16 characters the server takes. Enter a shorter password in Server Settings in the Live menu."  # 73
  string "That file is not a security's data file: it is a list, the intraday store, a layout or another kind of file, and it was left as it is. A security takes a name no other file of its folder has."  # 74
  string "The intraday store \"Intraday1\" beside this list is damaged: its slot names and tables cannot be read, so its minutes cannot be charted. Put back a backup of both its files, or the next Start Live Quotes replaces it with an empty store."  # 75
  string "The intraday store \"Intraday1\" beside this list is a folder or another item that is not a file, so no minutes can be charted or stored. Move it out of the folder or rename it; Start Live Quotes then makes a new store."  # 76
  string "The intraday store \"Intraday1\" beside this list is damaged: minutes its tables list are missing from its data, so charts show only the minutes that can be read. Put back a backup of both its files, or the next Start Live Quotes keeps only those."  # 77
  string "No minutes of this security are stored yet. Its intraday charts fill in once the live quotes have run for it (Start Live Quotes in the Live menu)."  # 78
  string "The intraday store \"Intraday1\" beside this list is damaged: some of its minute records cannot be read. Charts leave them out, and the next Start Live Quotes drops them and keeps every other minute. Put back a backup of both its files to keep them."  # 79
  string "This list is in a folder you may not change, so it is open read-only: changes to this list cannot be saved in its folder, and the program keeps nothing there. To keep changes, choose File > Save As… and save a copy in a folder of your own."  # 80: not a status, said as a read-only list opens
end
