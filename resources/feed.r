# Texts of the market-data feed.

# General-market chain symbols, one per chain slot (advances, declines, unchanged, volume):
# the last character is replaced by the first letter of the market's symbol.
resource 'STR#' 152 "General-market templates"
  string "ADV.X"
  string "DEC.X"
  string "UNC.X"
  string "VOL.X"
end
