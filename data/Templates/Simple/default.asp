<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">
<title>Tarvi Web Server</title>
<link rel="stylesheet" type="text/css" href="style.css">
</head>
<body>
<div class="head">
  <img src="logo.png" width="48" height="48" alt="logo">
  <h1>Tarvi Web Server</h1>
</div>
<div class="page">
  <h2>Welcome</h2>
  <p>This is the home page of your board. The web server shows it when a
  browser asks for the server's address without a page name; the page is
  named by the "Default page" field of the project configuration.</p>
  <h2>Next steps</h2>
  <ul>
    <li>Edit this page (double-click <b>default.asp</b> in the project list).</li>
    <li>Add your own pages and pictures with <b>Project &gt; Add Files to Project</b>.</li>
    <li>Set the board's IP address in <b>Project &gt; Configuration</b>.</li>
    <li>Send the site to the board with <b>Project &gt; Publish Project</b>.</li>
  </ul>
  <p>Keep file names short (at most eight characters, a dot and three
  characters) so that every board can store them.</p>
</div>
<div class="foot">Tarvi web server</div>
</body>
</html>
