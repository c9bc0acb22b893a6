var FirstLevelCount=[NB];             // number of first-level entries
var ItemBgColor='#78D2FF';          // background of the first level
var SubItemBgColor='#CCFFCC';       // background of the sub-menus
var HoverBgColor='#FFFFCC';         // background under the mouse
var SubHoverBgColor='#FFFFCC';      // sub-menu background under the mouse
var ItemFontColor='black';          // text of the first level
var SubItemFontColor='black';       // text of the sub-menus
var HoverFontColor='#0066FF';       // text under the mouse
var SubHoverFontColor='#0066FF';    // sub-menu text under the mouse
var BorderColor='black';            // border of the first level
var SubBorderColor='black';         // border of the sub-menus
var BorderWidth=1;                  // border width in pixels
var BorderBetweenItems=1;           // borders between the entries
var FontFamily='arial,comic sans ms,technical';
var FontSize=9;                     // points
var FontBold=1;                     // bold text
var FontItalic=0;                   // upright text
var ItemTextAlign='left';           // text alignment in the entries
var MenuAlign='left';               // menu alignment
var MenuVerticalAlign='top';        // vertical alignment
var SubOverlap=0;                   // horizontal overlap of sub-menus
var SubVerticalOverlap=0;           // vertical overlap of sub-menus
var BarTop=83;                      // top of the bar in pixels
var BarLeft=0;                      // left of the bar in pixels
var TopCorrection=0;                // correction of the top
var LeftCorrection=0;               // correction of the left
var PaddingLeft=4;                  // text padding, left
var PaddingTop=3;                   // text padding, top
var BarHorizontal=1;                // the first level is a horizontal bar
var FramesVertical=1;               // frames side by side
var FoldDelay=1000;                 // sub-menus fold after this many ms
var InheritBgColor=0;               // sub-menus keep their own background
var BarFrame='navig';               // frame of the bar
var SubFrame='space';               // frame of the sub-menus
var TargetFrame='space';            // frame the links open in
var TargetElement='';               // element the menu hangs under
var HideOnTop=0;                    // the bar stays visible
var WrapItems=1;                    // entries wrap
var RightToLeft=0;                  // sub-menus open to the right
var OpenOnClick=0;                  // sub-menus open on hover
var CheckSettings=0;                // no settings check
var ShowArrows=1;                   // arrows beside entries with sub-menus
var KeepHighlight=1;                // the chosen path stays highlighted
var ArrowImages=['tri.gif',5,10,'tridown.gif',10,5,'trileft.gif',5,10];  // picture, width, height

function OnMenuStart() { return; }
function OnMenuBuilt() { return; }
function OnFirstOpen() { return; }
function OnAllClosed() { return; }