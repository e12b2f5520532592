# Information texts: the window title is the resource name; 'styl' of the same id gives the styles.
resource 'TEXT' 128 "About Orravel" purgeable
  text "Orravel\r\rA desktop program for following and analysing securities markets: price histories, charts with studies and drawing tools, live quotes, news, a portfolio with order entry, calculators and reports.\r\rVersion 1.0\r"
end

resource 'styl' 128 "About Orravel" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 0007000C00090003 0000000900000000 0000
end

resource 'TEXT' 129 "Importing Text" purgeable
  text "Importing Text\r\rChoose a text file of bars, one bar a line: the date, then open, high, low, close, volume and open interest, separated by commas, tabs or runs of blanks.\r\rThe import dialog shows the fields of the file's first line beside the bar field each one is read as, with the date form and the options, which OK keeps for the next time. It is a preview: no bars are written to your data files.\r"
end

resource 'styl' 129 "Importing Text" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 000E000C00090003 0000000900000000 0000
end

resource 'TEXT' 131 "Orravel Information" purgeable
  text "Orravel Information\r\rThe main list shows one line per security of the current list. Double-click a line, or press Return, to chart it. Find in the List menu brings a chart or a list entry to the front; Command-G finds the same text again.\r\rThe journal of a security (Special menu) keeps your notes in its data file.\r"
end

resource 'styl' 131 "Orravel Information" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 0013000C00090003 0000000900000000 0000
end

resource 'TEXT' 136 "Welcome" purgeable
  text "Welcome to Orravel\r\rOpening your start list. Click or press a key to continue.\r"
end

resource 'styl' 136 "Welcome" purgeable
  hex 000200000000000F 000C00030100000C 0000000000000000 0012000C00090003 0000000900000000 0000
end
