# The preferences start-up's defaults: names of the program's files, the blocks a new
# preferences file is seeded with, and the server file's host.

# File and folder names and short texts of the program. Items without a text here belong to
# commands still to come.
resource 'STR#' 136 "Names"
  string ""                                     # 1
  string ""                                     # 2
  string ""                                     # 3
  string ""                                     # 4
  string "Orravel Server"                       # 5: the server file, in the program's preferences folder
  string ""                                     # 6
  string ""                                     # 7
  string ""                                     # 8
  string ""                                     # 9
  string "Option Chains: "                      # 10: the option-chains title, the security's file name follows
  string ""                                     # 11
  string "5.0"                                  # 12: the option model's interest rate when the preferences have none
  string ""                                     # 13
  string ""                                     # 14
  string "@@@@@@@@@@"                           # 15: statistics window marker of dates and texts
  string "##########"                           # 16: statistics window marker of numbers
  string "Orravel Temporary"                    # 17: temporary copy of a security file while its history is rebuilt
  string "Recovery done."                     # 18: end of a recovery, line 4
  string "The old history is kept as a backup." # 19: end of a recovery, line 5
  string "Recovering the history"             # 20: recovery progress, line 2
  string "Holiday inserted:"                  # 21: a holiday being inserted
  string ""                                     # 22
  string " Bak"                               # 23: backup name suffix (name cut to 26 + this, at most 5)
  string ""                                     # 24
  string ""                                     # 25
  string ""                                     # 26
  string ""                                     # 27
  string "Record"                             # 28: split progress, line 4
  string "Records in the file"                # 29: split progress, line 2
  string ""                                     # 30
  string "Copying the settings and records"   # 31: split progress while the resources are copied
  string ""                                     # 32
  string ""                                     # 33
  string ""                                     # 34
  string ""                                     # 35
  string ""                                     # 36
  string ""                                     # 37
  string ""                                     # 38
  string ""                                     # 39
  string ""                                     # 40
  string "Kestrelwave"                          # 41: the program's folder in the preferences folder (the maker's name)
  string "Kestrelwave/Orravel Preferences"      # 42: the preferences file, relative to the preferences folder
  string "Kestrelwave/Orravel Sectors"          # 43: the sectors file, likewise
  string "No Sector"                            # 44: the text of a sector nobody has named
  string "Auto"                                 # 45: an automatic value; read back as such, so it must stay "Auto"
  string ""                                   # 46
  string ""                                   # 47
  string ""                                   # 48
  string ""                                   # 49
  string ""                                   # 50
  string ""                                   # 51
  string ""                                   # 52
  string ""                                   # 53
  string ""                                   # 54
  string ""                                   # 55
  string ""                                   # 56
  string "Orravel Scanner"                    # 57: the scanner companion ('KWxr') in the program's folder
  string "orravel-scanner"                    # 58: its second name
  string "Orravel Quotes"                     # 59: the quotes companion ('KWvq')
  string "orravel-quotes"                     # 60: its second name
  string "Orravel Investor"                   # 61: the investor companion ('KSWi')
  string "orravel-investor"                   # 62: its second name
  string "The program could not be found. "   # 63: a companion not found, before the picker
  string "Please show where Orravel Scanner is." # 64: then: the scanner
  string "Please show where Orravel Quotes is." # 65: then: the quotes companion
  string "Please show where Orravel Investor is." # 66: then: the investor companion
  string "" # 67: (no help program is asked for)
end

# The server file's host name, copied into a new server file. The installation points it at
# its market-data server; the simulated server of the tests listens here.
resource 'STR ' 128
  pstring "localhost"
end

# Collect start and end in local "hh:mm", read when the preferences file has no market hours.
resource 'STR ' 1002
  pstring "09:15"
end

resource 'STR ' 1003
  pstring "16:15"
end

# Main list window, outer frame: top left bottom right.
resource 'wind' 128
  rect 44 8 520 760
end

# Main list colours (palette entries): even and odd row backgrounds, up and down change text.
resource 'GNRL' 1998
  i16 0     # row backgrounds: white and pale blue in turn
  i16 5
  i16 4     # rising prices green, falling red
  i16 35
  fill 12
end

# Main list column widths in characters: the fourteen columns 8 each, the rest unused.
resource 'GNRL' 2023
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  i16 8
  fill 12
end

# Export settings: bars per security, columns 1..8 (symbol date open high low close volume,
# none), a field kept by the dialog, daily bars, the whole list, comma, text editor, header.
resource 'GNRL' 2500
  i16 250
  i16 1
  i16 2
  i16 3
  i16 4
  i16 5
  i16 6
  i16 7
  i16 0
  i16 0
  i16 1
  i16 1
  i16 2
  i16 1
  i16 1
end

# General preferences, 24 words in their stored order.
resource 'GNRL' 3900
  i16 5      # rightMarginBars
  i16 1      # chartStyleChoice: the first style
  i16 1      # textSizeChoice: 9 pt
  i16 1      # shiftUnit
  i16 1      # studyOptions
  i16 1
  i16 1
  i16 2
  i16 1      # defaultPeriodicity: daily
  i16 0      # variantMode
  i16 1      # tickerPlacement: bottom
  i16 1      # alertBringsChart
  i16 5      # intradayDays
  i16 0      # pivotAlertsOn
  i16 0      # autoPilotOption
  i16 10     # breadthPeriods
  i16 10
  i16 10
  i16 10
  i16 2      # breadthSpacing
  i16 2      # listSizeChoice
  i16 7      # listFontChoice
  i16 0      # adjustForDistributions
  i16 0      # reserved
end

# The default study parameters copied into a new file ('GNRL' 3000-3002, 3100-3102, 3200-3202)
# are the chart styles' own, in datafile.r.

# Default chart template of periodicities 1..9 (id 5586 + periodicity). The first word is the
# bar spacing; 0 leaves a chart's own spacing. The chart presets own the rest.
resource 'GNRL' 5587
  fill 100
end
resource 'GNRL' 5588
  fill 100
end
resource 'GNRL' 5589
  fill 100
end
resource 'GNRL' 5590
  fill 100
end
resource 'GNRL' 5591
  fill 100
end
resource 'GNRL' 5592
  fill 100
end
resource 'GNRL' 5593
  fill 100
end
resource 'GNRL' 5594
  fill 100
end
resource 'GNRL' 5595
  fill 100
end
