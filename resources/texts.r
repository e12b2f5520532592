# Information texts: the window title is the resource name; 'styl' of the same id gives the styles.
resource 'TEXT' 128 "About Orravel" purgeable
  text "Orravel\r\rA desktop program for following and analysing securities markets: price histories, charts with studies and drawing tools, live quotes, news, a portfolio with order entry, calculators and reports.\r\rVersion 1.0\r"
end

resource 'styl' 128 "About Orravel" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 0007000C00090003 0000000900000000 0000
end

resource 'TEXT' 129 "Importing Text" purgeable
  text "Importing Text\r\rChoose a text file of bars, one bar a line: the date, then open, high, low, close, volume and open interest, separated by commas, tabs or runs of blanks.\r\rThe import dialog shows the fields of the file's first line beside the bar field each one is read as, with the date form and the options, which OK keeps for the next time. OK then reads every line and writes the bars into a new security, named as you type it and added to the list, or into the list's selected security; a day that security already holds a bar of is replaced only when you agree. Lines that cannot be read as bars, and bars dated after today or long ago, are left out and named.\r"
end

resource 'styl' 129 "Importing Text" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 000E000C00090003 0000000900000000 0000
end

resource 'TEXT' 131 "Getting Started" purgeable
  text "Getting Started\r\rThe main list shows one line per security of the current list. Double-click a line, or press Return, to chart it; the arrow keys, Home, End and Page Up and Down move through the list, and a letter jumps to the next symbol that begins with it. File > New List, Open List and Recent Lists change the list.\r\rOn a chart, the up and down arrows step to the next or previous security of the list and the left and right arrows move the chart in time. Click a bar to see its prices in the legend at the top; on a candle chart with candle patterns (Analysis menu) a click on a bar also pops up the name of its pattern. The strip under the prices is cut into six zones: from left to right they move the chart back, set the first date, the bar spacing, reset the chart, set the last date and move it forward. Right of the prices, a click sets the price scale; right of a lower pane a click opens that pane's settings, as does a double-click in the pane. Shift-drag draws a line, Shift+Alt-drag zooms into a new chart of the dates you drag over.\r\rTo set a price alert, click a chart's top right corner, above its price scale: the alert levels of that security open. Type a lower and an upper level (0 for none) and press Done, or Next to go on to the next security of the list. While live quotes run, a trade above the upper level or below the lower one sounds the alert, writes it in the ticker and clears that level. Alt-click right of the prices shows both levels as lines on the chart, and hides them again.\r\rFind in the List menu brings a chart or a list entry to the front; Ctrl+G finds the same text again. The journal of a security (Special menu) keeps your notes in its data file. Special > Trade List shows the current security's closed trades one to a row, with their profit, running total and drawdown: click a trade to edit it, and File > Save stores the list. List > Audit Security sets the current security's time frames, point value and commission for the trading test. Info > Keyboard Shortcuts lists every key.\r"
end

resource 'styl' 131 "Getting Started" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 000F000C00090003 0000000900000000 0000
end

resource 'TEXT' 132 "Keyboard Shortcuts" purgeable
  text "Keyboard Shortcuts\r\rMenus\rCtrl+N  New List\rCtrl+O  Open List\rCtrl+W  Close\rCtrl+S  Save\rCtrl+E  Export\rCtrl+P  Print\rCtrl+Q  Quit\rCtrl+X  Cut\rCtrl+C  Copy\rCtrl+V  Paste\rCtrl+A  Select All\rCtrl+U  Suite\rCtrl+K  Calculator\rCtrl+L  Main List\rCtrl+0 to Ctrl+9  the windows of the Windows menu\rCtrl+F  Find\rCtrl+G  Find Again\rCtrl+]  Next Security\rCtrl+[  Previous Security\rCtrl+J  Journal\rCtrl+M  Market Summary\rCtrl+T  Plain\rCtrl+B  Bold\rCtrl+I  Italic\rCtrl+period or Escape  stop a long task\r\rWith Ctrl and Alt\rCtrl+Alt+/  Tile\rCtrl+Alt+.  wider bars\rCtrl+Alt+,  narrower bars\rCtrl+Alt+D  DMI\rCtrl+Alt+A  MACD\rCtrl+Alt+C  CCI\rCtrl+Alt+X  TRIX\rCtrl+Alt+T  True Range\rCtrl+Alt+K  Parabolics\rCtrl+Alt+0  Volume\rCtrl+Alt+F  Force Index\rCtrl+Alt+R  Percent R\rCtrl+Alt+U  Ultimate Oscillator\rCtrl+Alt+=  Calculator\r\rCharts\rUp, Down  next or previous security\rLeft, Right  move the chart back or forward in time\rF8  show the chart of a file you choose\r\rMain list\rReturn or Enter  chart the current security\rUp, Down, Home, End, Page Up, Page Down  move through the list\ra letter  the next symbol that begins with it\r\rLive quotes\rF1 to F4  5-, 15-, 30- and 60-minute charts\rF9  Portfolio Manager\rF12  names or symbols in the main list\r\rDialogs and text\rReturn  OK\rEscape  Cancel\rTab, Shift+Tab  next or previous field\rHome, End  start or end of the field or line\r"
end

resource 'styl' 132 "Keyboard Shortcuts" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 0012000C00090003 0000000900000000 0000
end

resource 'TEXT' 136 "Welcome" purgeable
  text "Welcome to Orravel\r\rOpening your start list. Click or press a key to continue.\r"
end

resource 'styl' 136 "Welcome" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 0012000C00090003 0000000900000000 0000
end
