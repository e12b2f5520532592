# Error texts: item k is the text of status 1000 + k. The platform's statuses reach them
# through the error alert's table (disk full 12, locked 13 and 14, not found 15, input/output
# 16, memory 2, resource not found 8); item 26 is followed by the status as a number.
resource 'STR#' 1000 "Error texts"
  string ""                                       # 1
  string "There is not enough memory to complete this operation."  # 2
  string ""                                       # 3
  string "This system is too old, or its number formats are missing."  # 4
  string ""                                       # 5
  string "A list may not be named \"Intraday\"."  # 6
  string "There is nothing to do. (A file to import must hold price text: dates, prices and volumes.)"  # 7
  string "A resource could not be found or the resources of a file could not be opened."  # 8
  string "That information text does not exist."  # 9
  string "The default settings could not be copied into the preferences file."  # 10
  string ""                                       # 11
  string "The disk is full."  # 12
  string "The disk is locked."  # 13
  string "The file is locked."  # 14
  string "The file could not be found."  # 15
  string "An input/output error occurred."  # 16
  string "That item is not a file the program can open."  # 17
  string "The file is damaged and could not be read."  # 18
  string "That file is not a list of this program."  # 19
  string "Some of the documents could not be opened."  # 20
  string ""                                       # 21
  string ""                                       # 22
  string ""                                       # 23
  string "Stopped."  # 24
  string ""                                       # 25
  string "An error occurred. Error number: "  # 26
  string "That command is not available."  # 27
  string ""                                       # 28
  string "The server's name could not be found."  # 29
  string "The account name and password must each have at least 2 characters."  # 30
  string "The connection to the server could not be made."  # 31
  string "This security has no intraday slot."  # 32
  string "The logon could not be sent."  # 33
  string "This file is not a layout of this program, or has another version."  # 34
  string "Some files could not be found."  # 35
  string "None of the charts could be opened."  # 36
  string ""                                       # 37
  string "The program's folder in the preferences folder could not be found or made."  # 38
  string "A text window could not be made."  # 39
  string "The main window could not be made."  # 40
  string "The list is full."  # 41
  string ""                                       # 42
  string ""                                       # 43
  string "A resource file is not open."  # 44
  string ""                                       # 45
  string ""                                       # 46
  string "The server did not answer the logon in time."  # 47
  string "A chart cannot be opened while the automatic update runs."  # 48
  string ""                                       # 49
  string "The alert test did not run."  # 50
  string "The AutoPilot list could not be made the current list."  # 51
  string "A file of that name already exists."  # 52
  string "This is not available for market-breadth securities."  # 53
  string ""                                       # 54
  string ""                                       # 55
  string ""                                       # 56
  string "This command needs a general-market security."  # 57
  string "That item can no longer be found."  # 58
  string "The list file's resources could not be opened."  # 59
  string "Some records dated after today or long ago were skipped."  # 60
  string ""                                       # 61
  string "The server refused the logon."  # 62
end
