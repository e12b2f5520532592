# The reports: progress lines, file names and headings, the trading-test texts, the list
# choice of the report over several lists, and the statistics window's template.

# Progress window of a report: 1 the first line (the count follows), 2 the second (the number follows).
resource 'STR#' 131 "Report progress"
  string "Securities in the list: "
  string "Analysing security "
end

# 1-6 file-name suffixes by mode (the date follows), 8-13 headings by mode + 7 (8 also opens
# the positions file), 14 the positions file's suffix, 15 and 16 the order and exit section
# files (name and first line), 17 the summary file's suffix.
resource 'STR#' 147 "Report files"
  string " Positions "                             # 1
  string " TM "                                    # 2
  string " Stats "                                 # 3
  string " Pivots "                                # 4
  string ""                                        # 5
  string " Report "                                # 6
  string ""                                        # 7
  string "Positions Report for "                   # 8
  string "Trade Management Report for "            # 9
  string "Statistics Report for "                  # 10
  string "Pivot Report for "                       # 11
  string ""                                        # 12
  string "Master Analysis Report for "             # 13
  string " Positions"                              # 14
  string "Report Orders"                           # 15
  string "Report Exits"                            # 16
  string " Summary"                                # 17
end

# Lists for the complete report: 1 OK, 2 Cancel, 3-22 a check box per remembered list,
# 23-42 the list names beside them.
resource 'DLOG' 147 "Report lists" purgeable
  rect 60 60 430 620
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 147
  pstring "Master Analysis of Lists"
  align 2
end

resource 'DITL' 147 "Report lists" purgeable
  i16 41
  u32 0
  rect 335 460 355 540
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 335 360 355 440
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 40 20 58 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 68 20 86 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 96 20 114 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 124 20 142 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 152 20 170 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 180 20 198 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 208 20 226 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 236 20 254 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 264 20 282 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 292 20 310 40
  u8 5
  pstring ""
  align 2
  u32 0
  rect 40 290 58 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 68 290 86 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 96 290 114 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 124 290 142 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 152 290 170 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 180 290 198 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 208 290 226 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 236 290 254 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 264 290 282 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 292 290 310 310
  u8 5
  pstring ""
  align 2
  u32 0
  rect 41 44 57 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 69 44 85 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 97 44 113 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 125 44 141 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 153 44 169 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 181 44 197 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 209 44 225 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 237 44 253 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 265 44 281 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 293 44 309 280
  u8 136
  pstring ""
  align 2
  u32 0
  rect 41 314 57 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 69 314 85 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 97 314 113 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 125 314 141 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 153 314 169 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 181 314 197 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 209 314 225 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 237 314 253 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 265 314 281 550
  u8 136
  pstring ""
  align 2
  u32 0
  rect 293 314 309 550
  u8 136
  pstring ""
  align 2
end

# Statistics window. Marker A (STR# 136 item 15) takes dates and texts, marker B (item 16)
# numbers; from the channel position on, only the first 4, then 3, 9 and 5 characters of B.
resource 'TEXT' 1000 "Statistics" purgeable
  text "Last bar  @@@@@@@@@@\rLast      ##########   Open   ##########\rHigh      ##########   Low    ##########\rChange    ##########\rVolume    ##########   Open interest ##########\r\rLast analysis @@@@@@@@@@\r52-week high ########## on @@@@@@@@@@  Volatility ########## %\r52-week low  ########## on @@@@@@@@@@\rAverage range ##########   Average volume ##########\r\rStochastics direction ##########   %K ##########   %D ##########\rRSI   ##########   KSI  ##########\rADX   ##########   ADXR ##########\rMACDH ##########   MACD ##########   MACDS ##########\rROC   ##########   CCI  ##########\r%R    ##########\rTRIX  ##########   TRIX MA ##########\rMA 1  ##########   MA 2 ##########\r\rChannel position ####   Rating ####   Previous rating ####\r\rStudy settings (Edit > Study Parameters, daily charts)\rStochastics ### ### ###   RSI ### ###   KSI ### ###   DMI ###\rMACD ### ### ###   Rate of change ### ###   CCI ### ###   %R ###\rTRIX ### ###   Volume average ###   Moving averages ### ###\r\rParabolic SAR ######### #####\r"
end

