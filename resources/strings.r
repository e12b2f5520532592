# String lists.

# Start of the save-changes question; the window's file name or title follows it.
resource 'STR#' 128 "Save changes"
  string "Save changes to the document "
end

# Tick texts, one per tick code 1..24, the same as the price routines' built-in table. The
# security dialog gives codes a meaning: 8 a stock's fractional tick, 9 the decimal default
# (0.01), 17 one-letter futures roots, 23 natural gas and gasoline; 13 and 14 are fractions.
# Items 1 to 7 are also the whole eighths of mixed fraction prices, appended to the integer
# part ("5" + " 1/2" reads as 5.5).
resource 'STR#' 133 "Tick texts"
  string " 1/8"
  string " 1/4"
  string " 3/8"
  string " 1/2"
  string " 5/8"
  string " 3/4"
  string " 7/8"
  string "1/16"
  string ".01"
  string ".05"
  string ".1"
  string ".025"
  string "1/32"
  string "1/64"
  string ".5"
  string ".005"
  string ".25"
  string ".0001"
  string ".0005"
  string ".00001"
  string "1"
  string "5"
  string ".001"
  string "10"
end
